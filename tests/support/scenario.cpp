#include "scenario.h"

#include <algorithm>
#include <cstdlib>

#include "app/mainloop.h"
#include "app/views.h"
#include "backends/headless.h"
#include "model/state.h"
#include "platform/display.h"
#include "platform/graphics.h"
#include "platform/views.h"
#include "session/png.h"
#include "session/script.h"

namespace efield {

namespace {

// Thrown by the harness's end handler to get out of the program, which never returns.
struct ScenarioEnd {
  int status;
  std::string message;
};

// The script of the run; it outlives the run because the host keeps pointing at it.
Script playedScript;

[[noreturn]] void throwEnd(int status, const char* message) { throw ScenarioEnd{status, message ? message : ""}; }

// Reset the program, let it speak spoken, install the headless backend playing script and
// the view drawing (as the program does at its start) and run body until it returns or the
// program ends.
ScenarioResult runUnderScript(const std::string& script, Language spoken, bool startGraphics,
                              const std::function<void()>& body) {
  std::string error;
  if (!parseScript(script, playedScript, error)) {
    ADD_FAILURE() << "bad scenario script: " << error;
    return ScenarioResult{-1, error};
  }
  playedScript.folder.clear();  // snaps land in the current folder
  resetProgram();
  installViewDrawing(drawViews);
  program.language = spoken;
  if (startGraphics) initgraph();
  startHeadlessBackend(playedScript, throwEnd);
  try {
    body();
  } catch (const ScenarioEnd& end) {
    return ScenarioResult{end.status, end.message};
  }
  return ScenarioResult{};
}

}  // namespace

std::string placing(const std::vector<std::array<int, 3>>& charges) {
  std::string script = "key Space\n";
  for (const auto& [x, y, v] : charges)
    script += "click " + std::to_string(x) + " " + std::to_string(y) + "\ntype " + std::to_string(v) + "\nkey Enter\n";
  return script;
}

ScenarioResult runScenario(const std::string& script, Language spoken) {
  return runUnderScript(script, spoken, false, [] { runProgram(); });
}

ScenarioResult runScripted(const std::string& script, const std::function<void()>& body, Language spoken) {
  return runUnderScript(script, spoken, true, body);
}

::testing::AssertionResult matchesGolden(const std::string& name) {
  static Frame actual, expected;
  renderFrame(actual);
  std::string base = std::string(EFIELD_GOLDEN_DIR) + "/" + name;
  std::string error;
  const char* update = std::getenv("EFIELD_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    if (!writePng(base + ".png", actual, error)) return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess() << "wrote " << base << ".png";
  }
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  if (!readPng(base + ".png", expected, error)) {
    result = ::testing::AssertionFailure() << error;
  } else if (expected.width != actual.width || expected.height != actual.height) {
    result = ::testing::AssertionFailure() << name << ": the screen is " << actual.width << "x" << actual.height
                                           << ", the golden picture " << expected.width << "x" << expected.height;
  } else {
    long differing = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < actual.height; ++y) {
      for (int x = 0; x < actual.width; ++x) {
        if (actual.pixels[y][x] == expected.pixels[y][x]) continue;
        if (differing++ == 0) {
          firstX = x;
          firstY = y;
        }
      }
    }
    if (differing == 0) return result;
    result = ::testing::AssertionFailure()
             << name << ": " << differing << " pixels differ, the first at (" << firstX << ", " << firstY
             << "): colour " << int(actual.pixels[firstY][firstX]) << ", golden "
             << int(expected.pixels[firstY][firstX]);
  }
  if (writePng(base + ".actual.png", actual, error)) {
    result << "; the screen is in " << base << ".actual.png";
  } else {
    result << "; " << error;
  }
  return result;
}

}  // namespace efield
