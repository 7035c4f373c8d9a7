// The kit the window and the page share: the rows a frame changed in, the pace's hold and
// its release, and the text of the panels beside the screen.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "backends/kit.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "session/route.h"

namespace efield {

namespace {

const Backend quietBackend{[](long) {}, [](bool) {}, [] {}, [](int) {}, nullptr, nullptr};

TEST(BackendKit, FindsTheRowsAFrameChangedIn) {
  resetMachine();
  initgraph();
  static FramePair pair;
  ASSERT_TRUE(renderChangedRows(pair)) << "nothing is on screen at first";
  EXPECT_EQ(pair.changedTop, 0);
  EXPECT_EQ(pair.changedBottom, 479);
  swapFrames(pair);
  EXPECT_FALSE(renderChangedRows(pair)) << "the same picture again";
  swapFrames(pair);
  putpixel(10, 100, 15);
  ASSERT_TRUE(renderChangedRows(pair));
  EXPECT_EQ(pair.changedTop, 100);
  EXPECT_EQ(pair.changedBottom, 100);
  swapFrames(pair);
  putpixel(600, 5, 14);
  putpixel(0, 300, 14);
  ASSERT_TRUE(renderChangedRows(pair));
  EXPECT_EQ(pair.changedTop, 5);
  EXPECT_EQ(pair.changedBottom, 300);
}

double fakeNow = 0;                // the clock of the hold, ms
std::vector<double> waitedUntil;   // the times due each wait of the hold was given

double fakeClock() { return fakeNow; }
void waitThirtyMs(double nowMs, double dueMs) {
  EXPECT_EQ(nowMs, fakeNow);
  waitedUntil.push_back(dueMs);
  fakeNow += 30;
}

TEST(BackendKit, HoldsAPollUntilItsStepIsDueOrInputWaits) {
  startInputRoute(quietBackend, nullptr);
  static Pace pace;  // the kit's listener keeps it
  startPace(pace, 10);  // 100 ms a step, two polls a step
  EXPECT_EQ(pollsUnheld(), 0) << "a paced backend sees every poll";
  fakeNow = 1000;
  waitedUntil.clear();
  holdAtPace(pace, fakeClock, waitThirtyMs);  // the first step goes at once
  holdAtPace(pace, fakeClock, waitThirtyMs);
  EXPECT_TRUE(waitedUntil.empty());
  holdAtPace(pace, fakeClock, waitThirtyMs);  // the second step is due at 1100
  EXPECT_EQ(waitedUntil, (std::vector<double>{1100, 1100, 1100, 1100}));
  EXPECT_GE(fakeNow, 1100);

  waitedUntil.clear();
  queueInput(InputEvent{});
  holdAtPace(pace, fakeClock, waitThirtyMs);  // the third step, due at 1200, is not waited for
  EXPECT_TRUE(waitedUntil.empty()) << "a key for the program ends the hold";
  startPace(pace, 0);
  EXPECT_EQ(pollsUnheld(), LONG_MAX);
}

TEST(BackendKit, ReleasesThePaceOnAnEventButAPress) {
  startInputRoute(quietBackend, nullptr);
  static Pace pace;  // the kit's listener keeps it
  startPace(pace, 10);
  InputEvent press;
  press.kind = InputKind::press;
  deliverInput(press);
  EXPECT_FALSE(pace.released) << "the release after a press on Stop must find the run still going";
  InputEvent release = press;
  release.kind = InputKind::release;
  deliverInput(release);
  EXPECT_TRUE(pace.released);
  startPace(pace, 0);
}

std::string where(int x, int y) { return "at " + std::to_string(x) + " " + std::to_string(y); }
std::string nothing(int, int) { return ""; }
std::string lines(int, int) { return "a task\n"; }
std::string answer(const std::string& name) { return name; }

TEST(BackendKit, JoinsThePanelsOfAPlaceThatShowSomething) {
  const PanelRequest handIn[] = {{"handIn", 0x42, true, true, answer}};
  const Panel panels[] = {{"first", PanelPlace::pointer, where},
                          {"empty", PanelPlace::pointer, nothing},
                          {"none", PanelPlace::pointer, nullptr},
                          {"task", PanelPlace::strip, lines, handIn},
                          {"second", PanelPlace::pointer, where}};
  EXPECT_EQ(panelText(panels, PanelPlace::pointer, 3, 4, " | "), "at 3 4 | at 3 4");
  EXPECT_EQ(panelText(Panels(panels).first(3), PanelPlace::pointer, 3, 4, " | "), "at 3 4");
  EXPECT_EQ(panelText(panels, PanelPlace::strip, -1, -1, " | "), "a task\n");
  EXPECT_EQ(panelText(Panels(panels).subspan(1, 2), PanelPlace::pointer, 3, 4, " | "), "");
  EXPECT_TRUE(panelsHandIn(panels));
  const Panel closed[] = {{"task", PanelPlace::strip, nullptr, handIn}, {"first", PanelPlace::pointer, where}};
  EXPECT_FALSE(panelsHandIn(closed)) << "a task without text is no task: nothing keeps the recording";
}

}  // namespace

}  // namespace efield
