// The mouse driver: counters, positions, the cursor's show/hide count, and no answer.
#include <vector>

#include <gtest/gtest.h>

#include "platform/mousedriver.h"

namespace efield {

namespace {

// Call the driver with AX and BX set; the other registers hold a mark.
MouseRegisters callDriver(uint16_t ax, uint16_t bx = 0) {
  // CX and DX start with marks that no test uses as a position, so a register the driver leaves
  // alone can be told from one it writes.
  MouseRegisters regs{ax, bx, 0xAAAA, 0xBBBB};
  callMouseDriver(regs);
  return regs;
}

// Press and release the button at (x, y).
void clickAt(int button, int x, int y) {
  pressMouseButton(button, x, y);
  releaseMouseButton(button, x, y);
}

class MouseDriverTest : public ::testing::Test {
 protected:
  // The driver is a global object, and the tests rely on a default one answering calls with its
  // cursor hidden at level -1.
  void SetUp() override { mouseDriver = MouseDriver{}; }
};

TEST_F(MouseDriverTest, ReportsCountReleasesAndPressesSinceTheLastQuery) {
  clickAt(0, 100, 200);
  clickAt(0, 300, 150);
  pressMouseButton(0, 310, 160);  // held, not released
  // Function 6 returns the releases in BX and the place of the last one in CX and DX: two
  // releases, the later at 300,150. The third press adds nothing here, as the button is still
  // held.
  const MouseRegisters releases = callDriver(6, 0);
  EXPECT_EQ(releases.bx, 2);
  EXPECT_EQ(releases.cx, 300);
  EXPECT_EQ(releases.dx, 150);
  const MouseRegisters presses = callDriver(5, 0);
  EXPECT_EQ(presses.bx, 3) << "the release query leaves the press count alone";
  EXPECT_EQ(presses.cx, 310);
  EXPECT_EQ(presses.dx, 160);
  // Asked again: nothing new, and the position of the last one is kept.
  for (const uint16_t function : {5, 6}) {
    const MouseRegisters again = callDriver(function, 0);
    EXPECT_EQ(again.bx, 0) << function;
    EXPECT_EQ(again.cx, function == 5 ? 310 : 300) << function;
    EXPECT_EQ(again.dx, function == 5 ? 160 : 150) << function;
  }
  releaseMouseButton(0, 5, 6);
  // Earlier queries took the first two releases, so only the one after them is counted.
  EXPECT_EQ(callDriver(6, 0).bx, 1);
}

TEST_F(MouseDriverTest, ButtonsAreCountedApart) {
  clickAt(1, 10, 20);
  clickAt(1, 11, 21);
  clickAt(2, 30, 40);
  struct Case {
    uint16_t button;
    uint16_t count, x, y;
  };
  // Button 0 had no click and gives zeros. Numbers beyond the three buttons give a count of 0 with
  // 30,40, the place where the mouse was last.
  const Case cases[] = {{0, 0, 0, 0}, {1, 2, 11, 21}, {2, 1, 30, 40}, {3, 0, 30, 40}, {0xFFFF, 0, 30, 40}};
  for (const auto& c : cases) {
    const MouseRegisters regs = callDriver(6, c.button);
    EXPECT_EQ(regs.bx, c.count) << "button " << c.button;
    EXPECT_EQ(regs.cx, c.x) << "button " << c.button;
    EXPECT_EQ(regs.dx, c.y) << "button " << c.button;
  }
}

TEST_F(MouseDriverTest, StatusGivesTheHeldButtonsAndThePosition) {
  // BX goes in as 0xFFFF so that a result of 0 can only come from the driver writing it.
  EXPECT_EQ(callDriver(3, 0xFFFF).bx, 0) << "nothing held at start";
  pressMouseButton(0, 50, 60);
  pressMouseButton(2, 70, 80);
  MouseRegisters regs = callDriver(3, 0xFFFF);
  EXPECT_EQ(regs.bx, 0b101);
  EXPECT_EQ(regs.cx, 70);
  EXPECT_EQ(regs.dx, 80);
  releaseMouseButton(0, 90, 100);
  pressMouseButton(1, 90, 100);
  moveMouse(400, 300);
  regs = callDriver(3, 0xFFFF);
  // Bit n stands for button n. Releasing 0 and pressing 1 leaves 1 and 2 held, binary 110; the
  // move changes the position without touching the buttons.
  EXPECT_EQ(regs.bx, 0b110);
  EXPECT_EQ(regs.cx, 400);
  EXPECT_EQ(regs.dx, 300);
}

TEST_F(MouseDriverTest, PositionsAreKeptOnTheScreen) {
  const int cases[][4] = {{-5, -5, 0, 0}, {700, 500, 639, 479}, {100000, -100000, 639, 0}, {639, 479, 639, 479}, {12, 34, 12, 34}};
  for (const auto& c : cases) {
    moveMouse(c[0], c[1]);
    EXPECT_EQ(mouseDriver.x, c[2]) << c[0] << "," << c[1];
    EXPECT_EQ(mouseDriver.y, c[3]) << c[0] << "," << c[1];
    clickAt(0, c[0], c[1]);
    // Click positions are limited like moves. Unlimited, -5 would come back in the 16-bit CX as
    // 65531.
    const MouseRegisters regs = callDriver(6, 0);
    EXPECT_EQ(regs.cx, c[2]) << "release at " << c[0] << "," << c[1];
    EXPECT_EQ(regs.dx, c[3]) << "release at " << c[0] << "," << c[1];
  }
}

TEST_F(MouseDriverTest, ShowAndHideKeepACountThatShowingStopsAtZero) {
  struct Case {
    std::vector<uint16_t> calls;  // functions 1 (show) and 2 (hide) in order
    int level;
  };
  // The level starts at -1 and the cursor shows at 0. A second show is not saved up: the calls 1,
  // 1, 2 go from -1 to 0, 0 and -1, so a single hide is enough to hide it again.
  const Case cases[] = {
      {{}, -1},     {{1}, 0},        {{1, 1}, 0},        {{2}, -2},
      {{2, 1}, -1}, {{1, 2, 1}, 0}, {{2, 2, 1, 1}, -1}, {{1, 1, 2}, -1},
  };
  for (const auto& c : cases) {
    mouseDriver = MouseDriver{};
    for (const uint16_t function : c.calls) callDriver(function);
    EXPECT_EQ(mouseDriver.cursorLevel, c.level) << ::testing::PrintToString(c.calls);
    EXPECT_EQ(mouseCursorVisible(), c.level == 0) << ::testing::PrintToString(c.calls);
    EXPECT_EQ(mouseDriver.calls, c.calls.size());
  }
}

TEST_F(MouseDriverTest, ADriverThatDoesNotAnswerTouchesNothing) {
  struct Case {
    const char* name;
    bool vectorSet, answers;
  };
  const Case cases[] = {{"no handler", false, true}, {"silent handler", true, false}, {"neither", false, false}};
  for (const auto& c : cases) {
    mouseDriver = MouseDriver{};
    clickAt(0, 100, 100);
    mouseDriver.vectorSet = c.vectorSet;
    mouseDriver.answers = c.answers;
    for (const uint16_t function : {1, 3, 5, 6, 2}) {
      // Function 3 gets a BX that its answer would change, since 0 is also what it returns with no
      // button held.
      const auto bx = static_cast<uint16_t>(function == 3 ? 0xFFFF : 0);
      const MouseRegisters regs = callDriver(function, bx);
      const MouseRegisters untouched{function, bx, 0xAAAA, 0xBBBB};
      EXPECT_EQ(regs.bx, untouched.bx) << c.name << " function " << function;
      EXPECT_EQ(regs.cx, untouched.cx) << c.name << " function " << function;
      EXPECT_EQ(regs.dx, untouched.dx) << c.name << " function " << function;
      EXPECT_EQ(regs.ax, untouched.ax) << c.name << " function " << function;
    }
    EXPECT_EQ(mouseDriver.calls, 0u) << c.name;
    EXPECT_EQ(mouseDriver.cursorLevel, -1) << c.name;
    // Functions 5 and 6 would have set these counts back to 0 had they been answered.
    EXPECT_EQ(mouseDriver.buttons[0].presses, 1) << c.name << ": the counters run on";
    EXPECT_EQ(mouseDriver.buttons[0].releases, 1) << c.name;
  }
}

}  // namespace

}  // namespace efield
