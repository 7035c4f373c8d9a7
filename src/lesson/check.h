#pragma once
// The checks of a lesson's task on the program's state: what the student's Check shows and
// what the grader counts, the same evaluation for both.
#include <string>
#include <vector>

#include "model/charges.h"
#include "session/task.h"

namespace efield {

// How one check went, with one line of why in the program's language.
struct CheckResult {
  bool passed = false;
  std::string why;  // "φ at (320, 240) is 3.2; wanted 0 ± 0.5"
};

// Every check of task on the program's state now; lessonCharges are the charges the lesson
// had placed when it had played.
std::vector<CheckResult> evaluateTask(const Task& task, const ChargeTable& lessonCharges);
// How many of results passed.
int countPassed(const std::vector<CheckResult>& results);

}  // namespace efield
