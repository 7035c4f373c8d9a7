// The help dialog: the choice box and its strict buttons, the two pages and their OK.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checks.h"
#include "platform/graphics.h"
#include "ui/help.h"
#include "ui/mouse.h"
#include "scenario.h"
#include "model/state.h"

namespace efield {

namespace {

// Script clicks that later tests join end to end, so each ends in its own newline. The first two
// pick a button of the choice box, and the third lands inside the OK rectangle
// (290,350)-(350,380), which both pages share.
const char* const chooseTask = "click 260 265\n";
const char* const chooseHelp = "click 380 265\n";
const char* const clickOk = "click 320 365\n";

// The help dialog of a program that plays no lesson.
void runPlainHelp() { runHelpDialog({}); }

// The choice box is up and no page has been drawn over it.
bool choiceBoxShown() { return outlinedIn({180, 190, 470, 290}, 2) && getpixel(90, 200) != 2; }

// The last entry hits the task button twice with a wait between, and even that pair must not count
// as a choice.
TEST(HelpDialog, ChoiceBoxIgnoresClicksBesideItsButtons) {
  const char* const misses[] = {"click 320 265", "click 311 265", "click 329 265", "click 250 213",
                                "click 210 265", "click 260 250", "click 430 265", "click 380 280",
                                "click 100 100", "click 260 265\nwait 1\nclick 260 265"};
  for (const char* miss : misses) {
    const ScenarioResult result = runScripted(miss, runPlainHelp);
    // Status 3 means the script ran out while the dialog was still waiting; a dialog that returned
    // would give -1.
    EXPECT_EQ(result.status, 3) << miss << ": the dialog went on";
    // Status 3 alone is not enough, since an opened page also waits for a click. Either page would
    // paint over the outline of the choice box, and the task page would also put its left frame, x
    // = 90, on the probed pixel.
    EXPECT_TRUE(choiceBoxShown()) << miss;
  }
}

// The frame is double: the inner rectangle lies 2 pixels inside the outer one.
struct PageCase {
  const char* choice;
  Rect outer, inner;
};

const PageCase pageCases[] = {
    {chooseTask, {90, 115, 550, 390}, {92, 117, 548, 388}},
    {chooseHelp, {80, 115, 560, 390}, {82, 117, 558, 388}},
};

// Background 3 replaces the 7 that the other tests here find, so the colour checks prove that the
// page and its button are filled from the setting and not from a fixed colour.
TEST(HelpDialog, EachButtonOpensItsPageOverTheChoiceBox) {
  for (const PageCase& c : pageCases) {
    const ScenarioResult result = runScripted(c.choice, [] {
      program.settings.backgroundColor = 3;
      runPlainHelp();
    });
    EXPECT_EQ(result.status, 3) << "the page waits for its OK";
    EXPECT_TRUE(outlinedIn(c.outer, 2)) << c.choice;
    EXPECT_TRUE(outlinedIn(c.inner, 2)) << c.choice;
    EXPECT_TRUE(outlinedIn({290, 350, 350, 380}, 0)) << c.choice;
    EXPECT_EQ(colorsIn(insideOf({290, 350, 350, 380})), (std::set<int>{3, 10})) << c.choice;
    EXPECT_EQ(colorsIn({c.inner.x1 + 1, 188, c.inner.x2 - 1, 194}), (std::set<int>{3}))
        << c.choice << ": the top frames of the choice box, between two text lines, are gone";
  }
}

TEST(HelpDialog, PageClosesOnlyOnAClickStrictlyInsideOk) {
  struct OkCase {
    const char* clicks;
    bool closes;
  };
  // The first four clicks lie on the four edges of the button, which do not count; (291,351) and
  // (349,379) are its outermost inside corners. The last case shows that a miss leaves the page
  // waiting for a later hit.
  const OkCase cases[] = {
      {"click 290 365", false}, {"click 320 350", false}, {"click 350 365", false},
      {"click 320 380", false}, {"click 320 300", false}, {"click 291 351", true},
      {"click 349 379", true},  {"click 290 365\nclick 291 351", true},
  };
  for (const PageCase& page : pageCases) {
    for (const OkCase& c : cases) {
      const ScenarioResult result = runScripted(std::string(page.choice) + c.clicks, runPlainHelp);
      EXPECT_EQ(result.status == -1, c.closes) << page.choice << c.clicks;
    }
  }
}

// The script holds enough clicks for two rounds, but the dialog must return after the first OK and
// leave the rest unused.
TEST(HelpDialog, ReturnsAfterOneOk) {
  int returns = 0;
  const ScenarioResult result = runScripted(std::string(chooseTask) + clickOk + chooseHelp + clickOk, [&] {
    runPlainHelp();
    ++returns;
  });
  EXPECT_EQ(result.status, -1);
  EXPECT_EQ(returns, 1);
  EXPECT_TRUE(program.cursorShown);
  EXPECT_EQ(getcolor(), 0);
  // This also tells one round from two: a second round would have drawn the wider help page over
  // this frame.
  EXPECT_TRUE(outlinedIn({90, 115, 550, 390}, 2)) << "the page stays until the caller redraws";
}

// The rows in which a text line of the page lies: line i from y = 135 + 15 i, 8 rows high.
Rect lineBand(const Rect& inner, int line) { return {inner.x1 + 1, 135 + 15 * line, inner.x2 - 1, 142 + 15 * line}; }

TEST(HelpDialog, HelpPageLeavesItsEmptyLinesBlank) {
  runScripted(chooseHelp, runPlainHelp);
  const Rect inner{82, 117, 558, 388};
  for (int line : {1, 2, 10}) {
    EXPECT_EQ(colorsIn(lineBand(inner, line)), (std::set<int>{7})) << "line " << line;
  }
  for (int line : {0, 3, 9, 11, 13}) {
    EXPECT_EQ(colorsIn(lineBand(inner, line)), (std::set<int>{0, 7})) << "line " << line;
  }
  EXPECT_EQ(colorsIn({83, 118, 557, 134}), (std::set<int>{7})) << "nothing above the first line";
}

TEST(HelpDialog, TaskPageDrawsItsTwoRowsOfTenStarsInTheMiddle) {
  runScripted(chooseTask, runPlainHelp);
  for (int line : {7, 8}) {
    const int y = 135 + 15 * line;
    EXPECT_EQ(colorsIn({93, y, 275, y + 7}), (std::set<int>{7})) << "only spaces before the stars, line " << line;
    EXPECT_EQ(colorsIn({356, y, 547, y + 7}), (std::set<int>{7})) << "nothing after the stars, line " << line;
    EXPECT_EQ(colorsIn({276, y, 355, y + 7}), (std::set<int>{0, 7})) << "line " << line;
  }
}

// A lesson's task flows into the page's 55 columns and 14 lines, broken between words.
TEST(HelpDialog, LessonTaskFlowsIntoThePage) {
  // Lengths chosen around the 55 columns: 50 letters, a blank and "four" make exactly 55 and stay
  // together, while "words" would make 56 and moves down. The Russian word is 60 bytes but 30
  // letters, so counting bytes would cut it, though it fits.
  const std::string fifty(50, 'a');
  const std::string sixty(60, 'b');
  std::string russian;  // 30 two-byte letters
  for (int i = 0; i < 30; ++i) russian += "ж";
  std::vector<std::string> long20;
  for (int i = 0; i < 20; ++i) long20.push_back("line " + std::to_string(i));
  struct FlowCase {
    const char* name;
    std::vector<std::string> text;
    std::vector<std::string> page;
  };
  const FlowCase cases[] = {
      {"nothing", {}, {}},
      {"one short line", {"Place a charge."}, {"Place a charge."}},
      {"lines joined", {"Place a", "charge."}, {"Place a charge."}},
      {"blanks", {"  Place   a  ", " charge. "}, {"Place a charge."}},
      {"a paragraph break", {"One.", "", "   ", "Two."}, {"One.", "", "Two."}},
      {"broken between words", {fifty + " words"}, {fifty, "words"}},
      {"a word to the last column", {fifty + " four"}, {fifty + " four"}},
      {"a word longer than a line", {sixty}, {std::string(55, 'b'), std::string(5, 'b')}},
      {"letters counted, not bytes", {russian + " " + russian}, {russian, russian}},
      {"more than the page", long20,
       {"line 0 line 1 line 2 line 3 line 4 line 5 line 6 line 7", "line 8 line 9 line 10 line 11 line 12 line 13 line 14",
        "line 15 line 16 line 17 line 18 line 19"}},
  };
  for (const FlowCase& c : cases) EXPECT_EQ(flowTaskPage(c.text), c.page) << c.name;
  // Each paragraph is followed by an empty line, so paragraph i falls on index 2i and paragraph 6
  // on index 12. Index 13, the last of the 14 lines, gives way to the dots.
  std::vector<std::string> many;
  for (int i = 0; i < 20; ++i) many.insert(many.end(), {"paragraph " + std::to_string(i), ""});
  const std::vector<std::string> page = flowTaskPage(many);
  ASSERT_EQ(page.size(), 14u);
  EXPECT_EQ(page[12], "paragraph 6");
  EXPECT_EQ(page.back(), "...") << "the page is full: the last line says there is more";
}

// A lesson's task stands on the task page instead of the program's assignment: its lines
// drawn, the rows after them blank, no stars.
TEST(HelpDialog, TaskPageShowsTheLessonsTask) {
  const std::vector<std::string> task = {"The lesson has placed +10.", "", "Place +40."};
  const ScenarioResult result = runScripted(chooseTask, [&] { runHelpDialog(task); });
  EXPECT_EQ(result.status, 3) << "the page waits for its OK";
  const Rect inner{92, 117, 548, 388};
  EXPECT_EQ(colorsIn(lineBand(inner, 0)), (std::set<int>{0, 7}));
  EXPECT_EQ(colorsIn(lineBand(inner, 1)), (std::set<int>{7}));
  EXPECT_EQ(colorsIn(lineBand(inner, 2)), (std::set<int>{0, 7}));
  for (int line = 3; line < 14; ++line) EXPECT_EQ(colorsIn(lineBand(inner, line)), (std::set<int>{7})) << "line " << line;
}

}  // namespace

}  // namespace efield
