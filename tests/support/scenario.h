#pragma once
// Test harness: runs the whole program, or a part of it, on the headless backend in-process,
// driven by a script in the program's script format.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/texts.h"

namespace efield {

// How a scripted run ended.
struct ScenarioResult {
  int status = -1;      // exit status the program ended with; -1 when the body returned
  std::string message;  // what the host said at the end ("script ended", or an error)
};

// The script that places the charges (x, y, typed value) after the title screen.
std::string placing(const std::vector<std::array<int, 3>>& charges);

// Play script (the text of a script file) against the whole program from its start, the
// program speaking spoken.
ScenarioResult runScenario(const std::string& script, Language spoken = Language::russian);
// Play script against body alone (state reset first; the graphics mode already set).
ScenarioResult runScripted(const std::string& script, const std::function<void()>& body,
                           Language spoken = Language::russian);
// Compare the screen shown now with tests/golden/NAME.png; on a mismatch writes
// NAME.actual.png beside it for review.
::testing::AssertionResult matchesGolden(const std::string& name);

}  // namespace efield
