// The field-line run inside the program: what it draws, how it ends, and what it leaves
// for the main loop and the next prompt.
#include "fieldlines/fieldkernels.h"
#include "fieldlines/run.h"
#include "fieldlines/stepping.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "folder.h"
#include "backends/headless.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/mousedriver.h"
#include "session/input.h"
#include "session/png.h"
#include "ui/mouse.h"
#include "scenario.h"
#include "session/route.h"
#include "model/state.h"
#include "ui/screen.h"

namespace efield {

namespace {

using Pixels = std::set<std::pair<int, int>>;  // (x, y)

// The pixels of colour in the rows y1 to y2 of the screen.
Pixels pixelsOfColor(int color, int y1 = 0, int y2 = screenHeight - 1) {
  Pixels found;
  for (int y = y1; y <= y2; ++y)
    for (int x = 0; x < screenWidth; ++x)
      if (surface.pixels[y][x] == color) found.insert({x, y});
  return found;
}

// Whether the Exit button shows "Выход": drawing it afresh changes nothing.
bool exitButtonShown() {
  const Surface shown = surface;
  showExitButton();
  bool same = true;
  for (int y = 10; y <= 50; ++y)
    for (int x = 535; x <= 635; ++x) same = same && surface.pixels[y][x] == shown.pixels[y][x];
  surface = shown;
  return same;
}

// Past the title, then the charges placed with the mouse and typed in.
std::string placed(const std::vector<std::pair<Point16, int>>& charges) {
  std::string script = "key Space\n";
  for (const auto& [at, value] : charges)
    script += "click " + std::to_string(at.x) + " " + std::to_string(at.y) + "\ntype " + std::to_string(value) +
              "\nkey Enter\n";
  return script;
}

const std::string fieldLinesButton = "click 165 30\n";

// The main screen with charges in the table, markers and values drawn.
void showCharges(const std::vector<Charge>& charges) {
  drawMainScreen();
  for (const Charge& charge : charges) program.charges.slots[++program.charges.chargeCount] = charge;
  redrawWorkArea();
}

// Two charges of value 5.0 whose fifth line is held midway between them: the run never
// ends by itself.
const std::vector<Charge> heldPair = {{200, 250, 5.0}, {300, 250, 5.0}};
// A click on Stop well after the events before it.
const std::string stopLater = "wait 1000\nclick 590 30\n";

// The values of the charge table, slots 1 to chargeCount.
std::vector<double> chargeValues() {
  std::vector<double> values;
  for (int i = 1; i <= program.charges.chargeCount; ++i) values.push_back(program.charges.slots[i].q);
  return values;
}

// One charge of value 5 draws its four diagonal lines in colour 11 out to the edges of the
// work area (a step from a head just below row 82 may still end on row 81), under a red Stop button that turns back into Exit when the run has ended by
// itself. A click elsewhere during the run is taken by the run, not by the main loop.
TEST(FieldLineRun, OneChargeDrawsItsFourDiagonals) {
  const TempFile midRunFile("mid_run.png");
  const std::string& midRun = midRunFile.path;
  ScenarioResult result = runScenario(placed({{{300, 200}, 5}}) + fieldLinesButton + "wait 2000\nsnap " + midRun +
                                      "\nclick 300 400\n");
  EXPECT_EQ(result.status, 3) << result.message;
  EXPECT_EQ(program.charges.chargeCount, 1) << "the click during the run placed no charge";
  EXPECT_TRUE(exitButtonShown());
  EXPECT_EQ(getpixel(550, 15), 1);

  const Pixels lines = pixelsOfColor(11);
  for (const auto& [x, y] : lines) {
    EXPECT_EQ(std::abs(x - 300), std::abs(y - 200)) << x << "," << y << " lies off the diagonals";
    EXPECT_GE(y, 81) << x << "," << y << " lies in the menu strip";
  }
  for (int t = 6; t <= 118; ++t) {
    EXPECT_TRUE(lines.count({300 - t, 200 - t})) << "up left " << t;
    EXPECT_TRUE(lines.count({300 + t, 200 - t})) << "up right " << t;
  }
  for (int t = 6; t <= 279; ++t) {
    EXPECT_TRUE(lines.count({300 - t, 200 + t})) << "down left " << t;
    EXPECT_TRUE(lines.count({300 + t, 200 + t})) << "down right " << t;
  }
  EXPECT_EQ(getpixel(300, 196), 13) << "the marker is not drawn over";

  static Frame frame;
  std::string error;
  ASSERT_TRUE(readPng(midRun, frame, error)) << error;
  EXPECT_EQ(frame.pixels[15][550], 4) << "the Stop button is red while the lines are drawn";
}

// The whole picture of three charges, one of them negative, pinned to the pixel.
TEST(FieldLineRun, ThreeChargesPicture) {
  ScenarioResult result = runScenario(placed({{{220, 280}, 30}, {{420, 280}, -30}, {{320, 400}, 99}}) +
                                      fieldLinesButton);
  EXPECT_EQ(result.status, 3) << result.message;
  EXPECT_TRUE(matchesGolden("fieldlines_three_charges"));
}

struct SignCase {
  const char* name;
  std::vector<Charge> charges;
  bool likeMagnitudes;  // the picture is that of the magnitudes
};

// The charge values seen at a poll of the program, for a look at the table during a run.
std::vector<double> valuesAtPoll;

// With every charge negative the run draws the picture of their magnitudes, and the table
// keeps its values all the while, for whoever looks at it during the run (the probe),
// whether the run ends by itself or is stopped. A mixed table is left as it is.
TEST(FieldLineRun, AllNegativeChargesAreTracedAsTheirMagnitudes) {
  const SignCase cases[] = {
      {"one", {{300, 200, -0.5}}, true},
      {"three", {{220, 300, -3.0}, {420, 250, -7.0}, {100, 420, -9.9}}, true},
      {"held and stopped", {{200, 250, -5.0}, {300, 250, -5.0}}, true},
      {"mixed", {{220, 300, -3.0}, {420, 250, 0.7}}, false},
  };
  // Stops the held run; the others have ended by then.
  const std::string stop = "wait 400000\nclick 590 30\n";
  for (const SignCase& c : cases) {
    std::vector<Charge> magnitudes = c.charges;
    for (Charge& charge : magnitudes) charge.q = std::abs(charge.q);
    Pixels asGiven, asMagnitudes;
    std::vector<double> before, after;
    runScripted(stop, [&] {
      showCharges(c.charges);
      before = chargeValues();
      valuesAtPoll.clear();
      const InputListener looking{[](long) { if (valuesAtPoll.empty()) valuesAtPoll = chargeValues(); }};
      addInputListener(looking);
      runFieldLines();
      removeInputListener(looking);
      after = chargeValues();
      asGiven = pixelsOfColor(11, 81);
    });
    runScripted(stop, [&] {
      showCharges(magnitudes);
      runFieldLines();
      asMagnitudes = pixelsOfColor(11, 81);
    });
    EXPECT_EQ(valuesAtPoll, before) << c.name << ": during the run";
    EXPECT_EQ(after, before) << c.name;
    EXPECT_FALSE(asGiven.empty()) << c.name;
    EXPECT_EQ(asGiven == asMagnitudes, c.likeMagnitudes) << c.name;
  }
}

struct JoinCase {
  const char* name;
  std::vector<Charge> charges;
  bool joined;
  int color;  // fieldLineColor
};

// With a key already waiting the run ends after its first pass, which draws nothing: of
// the lines only the segment joining exactly two charges of opposite signs is drawn, in
// the field-line colour. The key stays waiting.
TEST(FieldLineRun, JoiningSegmentOnlyForTwoOppositeCharges) {
  const JoinCase cases[] = {
      {"positive, negative", {{200, 300, 0.5}, {420, 250, -3.0}}, true, 11},
      {"negative, positive", {{200, 300, -0.5}, {420, 250, 3.0}}, true, 11},
      {"other colour", {{200, 300, 0.5}, {420, 250, -3.0}}, true, 14},
      {"both positive", {{200, 300, 0.5}, {420, 250, 3.0}}, false, 11},
      {"both negative", {{200, 300, -0.5}, {420, 250, -3.0}}, false, 11},
      {"one", {{200, 300, 0.5}}, false, 11},
      {"three", {{200, 300, 0.5}, {420, 250, -3.0}, {300, 400, 1.0}}, false, 11},
  };
  for (const JoinCase& c : cases) {
    Pixels drawn;
    long polls = -1;
    runScripted("", [&] {
      program.settings.fieldLineColor = static_cast<int16_t>(c.color);
      showCharges(c.charges);
      pushKeystroke({'x', 0x2D});
      runFieldLines();
      polls = pollsSinceDelivery();
      drawn = pixelsOfColor(c.color, 81);
    });
    Pixels segment;
    if (c.joined) {
      surface = Surface{};
      setcolor(c.color);
      line(c.charges[0].x, c.charges[0].y, c.charges[1].x, c.charges[1].y);
      segment = pixelsOfColor(c.color);
    }
    EXPECT_EQ(drawn, segment) << c.name;
    EXPECT_EQ(polls, 2) << c.name << ": one pass, one mouse query and one key test";
    EXPECT_EQ(waitingKeystrokes(), 1) << c.name;
  }
}

// A key typed while the loop waits ends the next run after its first pass and is read by
// the next prompt as its first key.
TEST(FieldLineRun, KeyTypedBeforeTheRunReachesTheNextPrompt) {
  ScenarioResult result =
      runScenario(placed({{{300, 200}, 5}}) + "key 7\n" + fieldLinesButton + "click 400 300\nkey Enter\n");
  EXPECT_EQ(result.status, 3) << result.message;
  EXPECT_TRUE(pixelsOfColor(11).empty());
  ASSERT_EQ(program.charges.chargeCount, 2);
  EXPECT_EQ(program.charges.slots[2].q, 0.7);
}

// A key pressed during a run ends it at the end of the pass in which the key test sees it;
// the key stays for the next read. The two polls of a pass are its mouse query and then its
// key test. A click on Stop later on ends a run that missed the key.
TEST(FieldLineRun, KeyDuringTheRunEndsThatPass) {
  struct Case {
    const char* wait;
    long pollsAfterKey;
  };
  for (Case c : {Case{"wait 9\n", 1}, Case{"wait 10\n", 0}}) {
    long polls = -1;
    int waiting = 0;
    uint8_t key = 0;
    runScripted(std::string(c.wait) + "key 3\n" + stopLater, [&] {
      showCharges(heldPair);
      runFieldLines();
      polls = pollsSinceDelivery();
      waiting = waitingKeystrokes();
      key = readKey();
    });
    EXPECT_EQ(polls, c.pollsAfterKey) << c.wait;
    EXPECT_EQ(waiting, 1) << c.wait;
    EXPECT_EQ(key, '3') << c.wait;
  }
}

struct StopCase {
  const char* name;
  const char* clicks;  // mouse events of the case
  bool stops;
};

// Exactly one release inside 540 < x < 640, 0 < y < 100 stops the run at the end of the
// pass whose mouse query reports it; anything else is used up by the query and the run goes
// on. Each case comes with one key test to go before the next query, and is followed by a
// click on Stop at (620, 60), so a run that goes on ends there.
TEST(FieldLineRun, StopArea) {
  const StopCase cases[] = {
      {"on the button", "click 590 30\n", true},
      {"below the button", "click 600 90\n", true},
      {"corners inside", "click 541 1\n", true},
      {"far corner inside", "click 639 99\n", true},
      {"left edge", "click 540 30\n", false},
      {"bottom edge", "click 600 100\n", false},
      {"top edge", "click 600 0\n", false},
      {"work area", "click 300 300\n", false},
      {"two releases in one poll", "click 590 30\nwait 1\nclick 590 30\n", false},
      {"press without release", "press 590 30\n", false},
  };
  for (const StopCase& c : cases) {
    long polls = -1;
    int16_t lastX = 0, lastY = 0;
    ScenarioResult result = runScripted(std::string("wait 1000\n") + c.clicks + "wait 1000\nclick 620 60\n", [&] {
      showCharges(heldPair);
      runFieldLines();
      polls = pollsSinceDelivery();
      lastX = mouseDriver.x;
      lastY = mouseDriver.y;
    });
    EXPECT_EQ(result.status, -1) << c.name;
    const bool stoppedByTheCase = !(lastX == 620 && lastY == 60);
    EXPECT_EQ(stoppedByTheCase, c.stops) << c.name;
    if (c.stops) {
      EXPECT_EQ(polls, 2) << c.name << ": ended with the pass whose query saw the click";
    }
  }
}

// Steps from the start of a run to its end, as the core takes them.
long stepsToDone(const std::vector<Charge>& charges, int32_t boundPx) {
  ChargeTable table;
  for (const Charge& charge : charges) table.slots[++table.chargeCount] = charge;
  FieldLineState state = firstLine(table);
  long steps = 0;
  for (Segment segment; !state.done; ++steps) traceStep(state, table, boundPx, segment);
  return steps;
}

// A run that nobody stops takes one step per pass up to the end of the last line, with the
// bound of the settings, and queries the mouse and tests the keys in every pass, the last
// one included: a click on Stop made just before the last pass is used up by it, so the
// main loop does not take it for Exit.
TEST(FieldLineRun, EveryPassPollsTheLastOneIncluded) {
  const std::vector<Charge> charges = {{300, 200, 3.5}, {360, 330, -0.5}};
  for (int32_t bound : {1000, 2000, 5000}) {
    const long passes = stepsToDone(charges, bound);
    long allPolls = 0;
    runScripted("", [&] {
      program.settings.fieldLineLimit = int16_t(bound / 1000);
      showCharges(charges);
      runFieldLines();
      allPolls = pollsSinceDelivery();
    });
    EXPECT_EQ(allPolls, 2 * passes) << bound;
    ButtonReport afterwards;
    runScripted("wait " + std::to_string(2 * passes - 2) + "\nclick 590 30\n", [&] {
      program.settings.fieldLineLimit = int16_t(bound / 1000);
      showCharges(charges);
      runFieldLines();
      EXPECT_EQ(pollsSinceDelivery(), 2) << bound << ": the click came before the last pass";
      queryButtonRelease(0, afterwards);
    });
    EXPECT_EQ(afterwards.count, 0) << bound;
  }
}

// Runs stopped by a key at many points, from the first pass to past the end: with worker
// threads tracing ahead, the picture and the polls are those of the run's own thread alone
// and of the steps made one by one, whatever the threads had done when the run stopped.
// Eight charges, some negative, lines out to 3000 px beyond the screen.
TEST(FieldLineRun, WorkerThreadsChangeNothingSeen) {
  const std::vector<Charge> charges = {{150, 150, 9.9}, {500, 400, -3.0}, {320, 260, 4.5}, {80, 430, 7.2},
                                       {600, 120, -9.9}, {400, 300, 1.0}, {250, 350, -6.1}, {330, 262, 2.0}};
  const FieldKernel* fastest = fastestFieldKernel();
  if (!fastest) GTEST_SKIP() << "the program has no vector lanes here";
  // The last with its workers from the first steps on, the others as the program joins them.
  const Stepping steppings[] = {Stepping{},          Stepping{fastest, 0}, Stepping{fastest, 1},
                                Stepping{fastest, 2}, Stepping{fastest, 7}, Stepping{fastest, 7, 0}};
  const long passes = stepsToDone(charges, 3000);
  for (long stopAt : {1L, 2L, 3L, 63L, 257L, 1025L, 4099L, 30001L, passes / 2, passes - 1, passes + 10}) {
    Surface first;
    for (const Stepping& stepping : steppings) {
      long polls = 0;
      runScripted("wait " + std::to_string(2 * stopAt - 1) + "\nkey 3\n", [&] {
        program.settings.fieldLineLimit = 3;
        showCharges(charges);
        runFieldLinesWith(stepping);
        polls = pollsSinceDelivery();
      });
      // The key comes at the mouse query of pass stopAt and ends that pass; a run that ends
      // before it polls twice in each of its passes.
      EXPECT_EQ(polls, stopAt <= passes ? 1 : 2 * passes) << "stopped at pass " << stopAt << ", " << stepping.workers << " workers";
      if (!stepping.kernel) {
        first = surface;
        continue;
      }
      EXPECT_TRUE(std::equal(&surface.pixels[0][0], &surface.pixels[0][0] + sizeof surface.pixels, &first.pixels[0][0]))
          << "stopped at pass " << stopAt << ", " << stepping.workers << " workers";
    }
  }
}

}  // namespace

}  // namespace efield
