#pragma once
// A lesson's task: the text the student reads and the checks on the state the student
// leaves, written in the lesson's script as `task` and `check` lines (session/script.h
// reads them). Values are in the units the probe shows: φ and E as for typed charges, a
// direction in degrees counter-clockwise from the right, a potential line by its typed value.
#include <string>
#include <string_view>
#include <vector>

namespace efield {

// What a check looks at.
enum class CheckKind {
  charges,            // the number of charges placed: least to most
  total,              // the sum of the typed values: value ± tolerance
  potential,          // φ at the point: value ± tolerance
  fieldZero,          // E at the point: at most tolerance
  fieldStrength,      // E at the point: value ± tolerance
  fieldDirection,     // the direction of E at the point: value ± tolerance degrees
  samePotential,      // φ at every point: no two more than tolerance apart
  givenPotential,     // φ at every point: value ± tolerance
  fieldLinesDrawn,    // a field-line run has drawn for the charges as they are
  equipotentialDrawn, // the equipotential run of typed potential value has drawn for them
  kept,               // the charges the lesson placed are there, unchanged
};

// A screen pixel named by a check.
struct TaskPoint {
  int x = 0, y = 0;
};

// One check of a task.
struct TaskCheck {
  CheckKind kind = CheckKind::kept;
  std::vector<TaskPoint> points;  // where it looks (one point, or two and more for an equipotential)
  double value = 0;               // the wanted value
  double tolerance = 0;           // how far from it still passes
  long least = 0, most = 0;       // charges: the number wanted
  std::string source;             // the line's words, one blank apart: how the lesson wrote it
};

// One line of a task's text, in one language or in every one.
struct TaskText {
  std::string language;  // the name of one of `languages` (model/languages.h), or "" for every one
  std::string text;      // UTF-8
};

// A lesson's task; empty when the lesson sets none.
struct Task {
  std::vector<TaskText> text;
  std::vector<TaskCheck> checks;
};

// The most lines of text and checks a task holds, together, and the most points an
// equipotential check names: far more than a lesson sets, and little enough to keep and
// compare (a lesson's file holds up to 64 MB).
constexpr size_t largestTaskLines = 1000;
constexpr size_t largestCheckPoints = 100;

// Add the line `command rest` to task; false with the reason when it is malformed.
bool parseTaskLine(std::string_view command, std::string_view rest, Task& task, std::string& error);
// The lines of the task's text for the language of that name, one after another.
std::vector<std::string> taskTextIn(const Task& task, std::string_view language);
// The task as script lines, as the recorder writes it at the start of a recording.
std::string writeTaskLines(const Task& task);
// Whether two tasks are the same: the same text and the same checks.
bool sameTask(const Task& a, const Task& b);
// The lines of text, each without its line end; a last line end adds no empty line.
std::vector<std::string> splitLines(std::string_view text);

}  // namespace efield
