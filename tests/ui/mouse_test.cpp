// The mouse layer over the driver: presence, the cursor flag, and the press and release reports.
#include <gtest/gtest.h>

#include "model/state.h"
#include "platform/mousedriver.h"
#include "ui/mouse.h"
#include "scenario.h"

namespace efield {

namespace {

// Run body with fresh program state under script (events delivered by the layer's polls).
void runWithScript(const char* script, const std::function<void()>& body) {
  const ScenarioResult result = runScripted(script, body);
  // The body must run to its end. One that waited for input the script does not hold would finish
  // with status 3 and fail here.
  EXPECT_EQ(result.status, -1) << result.message;
}

TEST(MouseLayer, ShowingTwiceCallsTheDriverOnce) {
  runWithScript("", [] {
    showMouse();
    // The first show costs a presence test and the show itself, so the counter is read after it
    // and only the difference is checked. The second show still asks for presence but must stop
    // there, because the cursor is already shown.
    const uint32_t afterFirst = mouseDriver.calls;
    showMouse();
    EXPECT_EQ(mouseDriver.calls - afterFirst, 1u) << "only the presence test";
    EXPECT_TRUE(program.cursorShown);
    EXPECT_TRUE(mouseCursorVisible());
  });
}

TEST(MouseLayer, HidingRightAfterStartAsksNothingOfTheDriver) {
  runWithScript("", [] {
    hideMouse();
    // The fresh driver counts from zero, so the total is checked directly. A hide passed on to the
    // driver would also have lowered the cursor level from -1 to -2.
    EXPECT_EQ(mouseDriver.calls, 1u) << "only the presence test";
    EXPECT_EQ(mouseDriver.cursorLevel, -1);
    EXPECT_FALSE(program.cursorShown);
  });
}

// The driver counts hides and shows instead of keeping a plain on or off state. If the second hide
// reached it, the level would be -2 and the single show that follows would leave the cursor
// invisible.
TEST(MouseLayer, HidingTwiceLeavesTheDriverOneStepBelowShown) {
  runWithScript("", [] {
    showMouse();
    hideMouse();
    hideMouse();
    EXPECT_EQ(mouseDriver.cursorLevel, -1);
    showMouse();
    EXPECT_TRUE(mouseCursorVisible()) << "one show undoes the hiding";
  });
}

TEST(MouseLayer, TwoClicksBetweenQueriesCountTwoAtTheLastPosition) {
  runWithScript("", [] {
    pressMouseButton(0, 10, 20);
    releaseMouseButton(0, 10, 20);
    pressMouseButton(0, 300, 400);
    releaseMouseButton(0, 300, 400);
    ButtonReport report;
    // The driver keeps a running count but only the last position, so the first click at (10, 20)
    // is lost from the report. The boxes refuse a count of 2, and a caller that ignores the count
    // would act on the second click alone.
    queryButtonRelease(0, report);
    EXPECT_EQ(report.count, 2);
    EXPECT_EQ(report.x, 300);
    EXPECT_EQ(report.y, 400);
    queryButtonRelease(0, report);
    EXPECT_EQ(report.count, 0) << "the query resets the counter";
  });
}

TEST(MouseLayer, PressWithoutReleaseIsNoRelease) {
  runWithScript("", [] {
    pressMouseButton(0, 50, 60);
    // Presses and releases have separate counters. Asking for the releases first must neither
    // report the press nor use it up.
    ButtonReport releases, presses;
    queryButtonRelease(0, releases);
    queryButtonPress(0, presses);
    EXPECT_EQ(releases.count, 0);
    EXPECT_EQ(presses.count, 1);
    EXPECT_EQ(presses.x, 50);
    EXPECT_EQ(presses.y, 60);
  });
}

TEST(MouseLayer, OtherButtonsAreCountedApart) {
  runWithScript("", [] {
    pressMouseButton(1, 50, 60);
    releaseMouseButton(1, 50, 60);
    ButtonReport left, right;
    // Button 0 is asked first to show that its query leaves the release of button 1 waiting for
    // its own.
    queryButtonRelease(0, left);
    queryButtonRelease(1, right);
    EXPECT_EQ(left.count, 0);
    EXPECT_EQ(right.count, 1);
  });
}

TEST(MouseLayer, QueriesPollTheHostBeforeAskingTheDriver) {
  // The click is delivered at the first poll; a query that asked the driver first would miss it.
  runWithScript("wait 1\nclick 123 234\n", [] {
    ButtonReport report;
    queryButtonRelease(0, report);
    EXPECT_EQ(report.count, 1);
    EXPECT_EQ(report.x, 123);
    EXPECT_EQ(report.y, 234);
  });
}

// Each case below breaks exactly one of the two conditions for a usable driver, so both have to be
// checked by the presence test.
struct MissingDriverCase {
  const char* name;
  bool vectorSet;  // a handler is installed
  bool answers;    // the handler answers calls
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name in its
// reports instead of the raw bytes of the struct.
void PrintTo(const MissingDriverCase& c, std::ostream* out) { *out << c.name; }

class MissingDriver : public ::testing::TestWithParam<MissingDriverCase> {};

TEST_P(MissingDriver, EveryOperationDoesNothing) {
  runWithScript("", [] {
    // The driver is changed inside the body, after the scenario has set up fresh state, and before
    // the first call into the mouse layer.
    mouseDriver.vectorSet = GetParam().vectorSet;
    mouseDriver.answers = GetParam().answers;
    pressMouseButton(0, 10, 20);
    releaseMouseButton(0, 10, 20);
    EXPECT_FALSE(mousePresent());
    showMouse();
    EXPECT_FALSE(program.cursorShown);
    EXPECT_FALSE(mouseCursorVisible());
    // Marker values that no query here would produce. They must survive both queries, so without a
    // driver the caller's report keeps whatever it held before, and a caller has to initialise it
    // before reading the count.
    ButtonReport report{7, 8, 9};
    queryButtonRelease(0, report);
    EXPECT_EQ(report.count, 7);
    EXPECT_EQ(report.x, 8);
    EXPECT_EQ(report.y, 9);
    queryButtonPress(0, report);
    EXPECT_EQ(report.count, 7);
    // The count stays at zero even for the silent handler, so a presence test that gets no answer
    // is not counted as a call.
    EXPECT_EQ(mouseDriver.calls, 0u);
    // The release made above is still recorded, since no query reached the driver to reset it.
    EXPECT_EQ(mouseDriver.buttons[0].releases, 1) << "the counts wait in the driver";
  });
}

// The name function gives readable test names. GoogleTest accepts only letters, digits and
// underscores in them, so the case names have no spaces.
INSTANTIATE_TEST_SUITE_P(Cases, MissingDriver,
                         ::testing::Values(MissingDriverCase{"NoVector", false, true},
                                           MissingDriverCase{"SilentHandler", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MouseLayer, PresenceIsAskedAfreshEachTime) {
  runWithScript("", [] {
    EXPECT_TRUE(mousePresent());
    // Switching the answers off and on again within one run would expose a cached result: the
    // layer has to notice both the loss of the driver and its return.
    mouseDriver.answers = false;
    EXPECT_FALSE(mousePresent());
    mouseDriver.answers = true;
    EXPECT_TRUE(mousePresent());
  });
}

}  // namespace

}  // namespace efield
