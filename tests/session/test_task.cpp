// The task lines of a lesson: what each `task` and `check` line holds, the lines the
// recorder writes back, and a clear message with the line's number for a bad one.
#include <string>

#include <gtest/gtest.h>

#include "session/script.h"
#include "session/task.h"

namespace efield {

namespace {

// Two tables drive two parameterised tests of parseScript: each goodChecks row must parse into one
// check with the listed fields, and each badLines row must be refused with the listed message. A
// row needs no test code of its own, so a new form of check line is covered by adding a row. The
// last test takes a whole lesson through parsing, writing and parsing again, which the single-line
// rows cannot show.
struct GoodCheck {
  const char* line;
  CheckKind kind;
  // How many X Y pairs the line gives, not how many numbers: 1 2 3 4 5 6 makes 3.
  size_t points;
  double value, tolerance;
  const char* source;  // as the recorder writes it back after "check "
};
// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GoodCheck; without it a failing row would be shown as raw bytes.
void PrintTo(const GoodCheck& c, std::ostream* out) { *out << c.line; }

// Values follow the field order of GoodCheck. Kinds without a value or tolerance expect 0 there,
// so for charges 2 20 the counts show only in the source. The source is the line's words joined by
// single spaces: the tab and the # comment go, ±0.5 becomes ± 0.5, but 0,005 keeps its comma
// although it is read as 0.005. Points 0 479 and 639 81 lie on the last row and column allowed.
const GoodCheck goodChecks[] = {
    {"check charges 2", CheckKind::charges, 0, 0, 0, "charges 2"},
    {"check charges 2 20", CheckKind::charges, 0, 0, 0, "charges 2 20"},
    {"check total 50", CheckKind::total, 0, 50, 0, "total 50"},
    {"check total = -5 ± 2", CheckKind::total, 0, -5, 2, "total = -5 ± 2"},
    {"check potential 440 280 = 0 ± 0.1", CheckKind::potential, 1, 0, 0.1, "potential 440 280 = 0 ± 0.1"},
    {"check  potential\t440 280 -3.5e1 +- 1  # a comment", CheckKind::potential, 1, -35, 1, "potential 440 280 -3.5e1 +- 1"},
    {"check field 260 280 zero ± 0.005", CheckKind::fieldZero, 1, 0, 0.005, "field 260 280 zero ± 0.005"},
    {"check field 0 479 strength 0.2 ± 0.01", CheckKind::fieldStrength, 1, 0.2, 0.01, "field 0 479 strength 0.2 ± 0.01"},
    {"check field 639 81 direction = 270 ± 5", CheckKind::fieldDirection, 1, 270, 5, "field 639 81 direction = 270 ± 5"},
    {"check equipotential 1 2 3 4 ± 0.5", CheckKind::samePotential, 2, 0, 0.5, "equipotential 1 2 3 4 ± 0.5"},
    {"check equipotential 1 2 3 4 5 6 = 10 ± 0", CheckKind::givenPotential, 3, 10, 0, "equipotential 1 2 3 4 5 6 = 10 ± 0"},
    {"check drawn fieldlines", CheckKind::fieldLinesDrawn, 0, 0, 0, "drawn fieldlines"},
    {"check drawn equipotential -99", CheckKind::equipotentialDrawn, 0, -99, 0, "drawn equipotential -99"},
    {"check kept", CheckKind::kept, 0, 0, 0, "kept"},
    // ± touching its tolerance, and decimal commas, as a Russian teacher writes them.
    {"check potential 440 280 = 0 ±0.5", CheckKind::potential, 1, 0, 0.5, "potential 440 280 = 0 ± 0.5"},
    {"check potential 440 280 = 0 +-0.5", CheckKind::potential, 1, 0, 0.5, "potential 440 280 = 0 +- 0.5"},
    {"check field 260 280 zero ± 0,005", CheckKind::fieldZero, 1, 0, 0.005, "field 260 280 zero ± 0,005"},
    {"check potential 440 280 = -1,5 ±0,25", CheckKind::potential, 1, -1.5, 0.25, "potential 440 280 = -1,5 ± 0,25"},
    {"check equipotential 1 2 3 4 ±0,5", CheckKind::samePotential, 2, 0, 0.5, "equipotential 1 2 3 4 ± 0,5"},
};

class GoodTaskLine : public ::testing::TestWithParam<GoodCheck> {};

TEST_P(GoodTaskLine, HoldsTheCheck) {
  const GoodCheck& c = GetParam();
  Script script;
  std::string error;
  ASSERT_TRUE(parseScript(c.line, script, error)) << error;
  // An assertion that stops the test, because checks[0] below must exist.
  ASSERT_EQ(script.task.checks.size(), 1u);
  const TaskCheck& check = script.task.checks[0];
  EXPECT_EQ(check.kind, c.kind);
  EXPECT_EQ(check.points.size(), c.points);
  EXPECT_DOUBLE_EQ(check.value, c.value);
  EXPECT_DOUBLE_EQ(check.tolerance, c.tolerance);
  EXPECT_EQ(check.source, c.source);
  // A check line belongs to the task and adds no event to play.
  EXPECT_TRUE(script.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(Task, GoodTaskLine, ::testing::ValuesIn(goodChecks));

// The text may hold several lines; the error is the whole message, including the number of the
// line at fault.
struct BadLine {
  const char* text;
  const char* error;
};
void PrintTo(const BadLine& c, std::ostream* out) { *out << c.text; }

// Several rows pin which error wins. With 10 10 ± 1 there is one full point, so the count is at
// fault; with 10 10 20 ± 1 the 20 opens a second point and ± is read as its y, hence the bad
// number. Forms such as nan and 0x10, which strtod would accept, are refused too.
const BadLine badLines[] = {
    {"check", "line 1: check needs what to check"},
    {"key Space\ncheck colour 3", "line 2: unknown check \"colour\" (charges, total, potential, field, equipotential, drawn or kept)"},
    {"check charges", "line 1: check needs a number of charges"},
    {"check charges 5 2", "line 1: charges needs N or N M, 0 ≤ N ≤ M"},
    {"check charges two", "line 1: bad number \"two\""},
    {"check potential 440 280 = 0", "line 1: check needs \"± T\", the tolerance"},
    {"check potential 440 280 = 0 ± -1", "line 1: negative tolerance"},
    {"check potential 440 280 = nan ± 1", "line 1: bad number \"nan\""},
    {"check potential 440 280 = 0x10 ± 1", "line 1: bad number \"0x10\""},
    {"check potential 640 280 = 0 ± 1", "line 1: x 640 is outside 0-639"},
    {"check potential 0 480 = 0 ± 1", "line 1: y 480 is outside 0-479"},
    {"check potential 10 10 = 0 ± 1 more", "line 1: extra word \"more\""},
    {"check field 10 10 sideways 3 ± 1", "line 1: field X Y needs zero, strength or direction"},
    {"check equipotential 10 10 ± 1", "line 1: equipotential needs two points or more"},
    {"check equipotential 10 10 20 ± 1", "line 1: bad number \"±\""},
    {"check potential 440 280 = 0 ± 0,5,5", "line 1: bad number \"0,5,5\""},
    {"check potential 440 280 = 0 ± 0.5,5", "line 1: bad number \"0.5,5\""},
    {"check drawn equipotential 0", "line 1: a potential line is typed from -99 to 99, not 0"},
    {"check drawn circles", "line 1: drawn needs fieldlines or equipotential U"},
    {"student", "line 1: student needs a name"},
    {"checked 4 3", "line 1: checked needs the checks passed and all, 0 ≤ passed ≤ all"},
};

class BadTaskLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadTaskLine, IsRefusedWithItsLine) {
  Script script;
  std::string error;
  EXPECT_FALSE(parseScript(GetParam().text, script, error));
  // Compared in full, so rewording a message in the parser means changing its row here.
  EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Task, BadTaskLine, ::testing::ValuesIn(badLines));

// The text in one language or in both, and a session handed in: the lines the recorder
// writes read back as the same task, and the events between them play as before.
TEST(TaskText, KeepsItsLanguagesAndReadsBackTheSame) {
  Script script;
  std::string error;
  // Covers a line for one language, a line for both and an empty one, with checked lines standing
  // between events. The # after the Russian text has to survive, unlike the one ending a check
  // line.
  const char* const lesson =
      "task ru Потенциал: # не комментарий\ntask en The potential:\ntask Both languages\ntask\n"
      "student Анна Смирнова\nkey Space\ncheck kept\nchecked 1 1\nclick 10 100\nchecked 0 1\n";
  ASSERT_TRUE(parseScript(lesson, script, error)) << error;
  // Lines without a language appear in both lists at their own place, and the bare task line gives
  // an empty string.
  EXPECT_EQ(taskTextIn(script.task, "ru"), (std::vector<std::string>{"Потенциал: # не комментарий", "Both languages", ""}));
  EXPECT_EQ(taskTextIn(script.task, "en"), (std::vector<std::string>{"The potential:", "Both languages", ""}));
  EXPECT_EQ(script.student, "Анна Смирнова");
  // Both checked lines count, including 0 1, where nothing passed.
  EXPECT_EQ(script.checksMade, 2);
  // Only key Space and click 10 100 are events.
  EXPECT_EQ(script.lines.size(), 2u);
  const std::string written = writeTaskLines(script.task);
  // Only task and check lines are written: the student, the checked lines and the events are left
  // out. The bare task line comes back with a space after it.
  EXPECT_EQ(written, "task ru Потенциал: # не комментарий\ntask en The potential:\ntask Both languages\ntask \ncheck kept\n");
  Script again;
  ASSERT_TRUE(parseScript(written, again, error)) << error;
  EXPECT_TRUE(sameTask(again.task, script.task));
  // Dropping the only check shows that sameTask compares the checks, and that the match above was
  // not a constant true.
  again.task.checks.pop_back();
  EXPECT_FALSE(sameTask(again.task, script.task));
}

}  // namespace

}  // namespace efield
