// The message boxes and the clear dialog: their look, which clicks close them, and what
// they leave behind.
#include <gtest/gtest.h>

#include <string>

#include "checks.h"
#include "platform/graphics.h"
#include "ui/messages.h"
#include "ui/mouse.h"
#include "ui/panel.h"
#include "scenario.h"
#include "model/state.h"

namespace efield {

namespace {

// Whether the body returned (the box closed) or the script ran out while it waited.
bool closedUnder(const std::string& script, void (*box)()) {
  const ScenarioResult result = runScripted(script, box);
  // A status other than these two means that the scenario itself failed, so its message is
  // reported here. The check does not stop the test, and such a run then counts as a box that
  // stayed open.
  EXPECT_TRUE(result.status == -1 || result.status == 3) << result.message;
  return result.status == -1;
}

// askClearScope returns a value, so its address does not fit the void function pointer in the case
// table. The answer is dropped here and checked in the ClearDialog test.
void runClearDialog() { askClearScope(); }

// The script is the whole input of the box. When it is used up and the box is still waiting, the
// case counts as not closing.
struct BoxClickCase {
  const char* name;
  void (*box)();
  const char* script;
  bool closes;
};

// Both OK boxes have their button frame at (290,250)-(350,280), so x = 290 misses and x = 291
// hits. Two releases that fall into one query are reported as a count of 2 and rejected together;
// a later single one still works. Only the place of the release matters, so a press elsewhere that
// is released on OK closes the box.
const BoxClickCase boxClickCases[] = {
    {"left frame line of OK", showAccuracyErrorBox, "click 290 265", false},
    {"top frame line of OK", showAccuracyErrorBox, "click 320 250", false},
    {"right frame line of OK", showAccuracyErrorBox, "click 350 265", false},
    {"bottom frame line of OK", showAccuracyErrorBox, "click 320 280", false},
    {"top-left inside corner of OK", showAccuracyErrorBox, "click 291 251", true},
    {"bottom-right inside corner of OK", showAccuracyErrorBox, "click 349 279", true},
    {"message text", showAccuracyErrorBox, "click 300 213", false},
    {"outside the box", showAccuracyErrorBox, "click 100 100", false},
    {"frame line, then inside", showAccuracyErrorBox, "click 290 251\nclick 291 251", true},
    {"two releases in one query", showAccuracyErrorBox, "click 320 265\nwait 1\nclick 320 265", false},
    {"two releases, then a single one", showAccuracyErrorBox,
     "click 320 265\nwait 1\nclick 320 265\nclick 320 265", true},
    {"press on OK, release beside it", showAccuracyErrorBox, "press 320 265\nrelease 380 265", false},
    {"press beside OK, release on it", showAccuracyErrorBox, "press 380 265\nrelease 320 265", true},
    {"charges box: frame line of OK", showNoChargesBox, "click 290 265", false},
    {"charges box: inside OK", showNoChargesBox, "click 291 251", true},
    {"clear: gap between the buttons", runClearDialog, "click 320 265", false},
    {"clear: message text", runClearDialog, "click 250 213", false},
    {"clear: left frame line of the first button", runClearDialog, "click 210 265", false},
    {"clear: inside the first button", runClearDialog, "click 211 265", true},
    {"clear: right frame line of the second button", runClearDialog, "click 430 265", false},
    {"clear: inside the second button", runClearDialog, "click 429 265", true},
};

TEST(MessageBoxes, OnlyASingleReleaseStrictlyInsideAButtonClosesTheBox) {
  for (const BoxClickCase& c : boxClickCases) {
    EXPECT_EQ(closedUnder(c.script, c.box), c.closes) << c.name;
  }
}

struct ClearCase {
  int x, y;
  ClearScope answer;
};

TEST(ClearDialog, AnswersByButtonAndKeepsTheBox) {
  const ClearCase cases[] = {{260, 265, clearWholeScreen}, {380, 265, clearConstructions}};
  for (const ClearCase& c : cases) {
    ClearScope answer = clearConstructions;
    // The lambda writes to the local variable by reference, so the answer outlives the scenario
    // and can be compared after it.
    runScripted("click " + std::to_string(c.x) + " " + std::to_string(c.y), [&] { answer = askClearScope(); });
    EXPECT_EQ(answer, c.answer) << c.x;
    // The point lies on the top frame line, and colour 2 is the green of the frames. The check
    // runs after the dialog has returned, so removing the box is left to the caller.
    EXPECT_EQ(getpixel(190, 190), 2) << "the box stays on the screen";
    EXPECT_TRUE(program.cursorShown);
  }
}

TEST(AccuracyErrorBox, StaysDrawnWithTheCursorShown) {
  // The click closes the box, so everything checked below is what the caller finds on the screen
  // after the return, including the current drawing colour 0.
  runScripted("click 320 265", showAccuracyErrorBox);
  EXPECT_TRUE(outlinedIn({190, 190, 450, 290}, 2));
  EXPECT_TRUE(program.cursorShown);
  EXPECT_EQ(getcolor(), 0);
}

// The look shared by every box: panel in the background colour, two green frames, black
// message and button frame, light green label.
TEST(MessageBoxes, PanelHasTwoGreenFramesAndTheBackgroundColour) {
  // The colour is chosen before the box is drawn and differs from the green, black and light green
  // of its other parts, so every panel pixel can be told apart.
  runScripted("click 320 265", [] {
    program.settings.backgroundColor = 3;
    showAccuracyErrorBox();
  });
  EXPECT_TRUE(outlinedIn({190, 190, 450, 290}, 2));
  // Going inwards from the edge, column 190 is green, 191 is panel and 192 is green again.
  EXPECT_TRUE(outlinedIn({191, 191, 449, 289}, 3)) << "one pixel of panel between the frames";
  EXPECT_TRUE(outlinedIn({192, 192, 448, 288}, 2));
  EXPECT_TRUE(outlinedIn({290, 250, 350, 280}, 0));
  // The set must match exactly: a missing label would leave only 3, and a frame line drawn too far
  // in would add 0.
  EXPECT_EQ(colorsIn(insideOf({290, 250, 350, 280})), (std::set<int>{3, 10})) << "OK in colour 10 on the panel";
  // This rectangle lies inside the inner frame, which starts at 192, and ends at row 232, above
  // the button at row 250. Neither green nor the label colour can therefore enter the set.
  EXPECT_EQ(colorsIn({210, 210, 433, 232}), (std::set<int>{0, 3})) << "the message in black";
  // Column 189 is the first one to the left of the outer frame. Nothing but the box has been drawn
  // in this run, so the pixel must still be 0.
  EXPECT_EQ(getpixel(189, 240), 0) << "nothing drawn outside the panel";
}

}  // namespace

}  // namespace efield
