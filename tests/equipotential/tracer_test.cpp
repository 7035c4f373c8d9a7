// The tracer on small fixtures, under the headless backend so that its polls are counted.
#include "equipotential/tracer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "equipotential/potentialfield.h"
#include "fixture.h"
#include "folder.h"
#include "backends/headless.h"
#include "platform/display.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "session/png.h"
#include "scenario.h"
#include "ui/screen.h"

namespace efield {

namespace {

constexpr double tracerEpsilon = 0.000001;

// The pixels of the screen that have the given colour.
std::set<std::pair<int, int>> pixelsOfColor(int color) {
  std::set<std::pair<int, int>> found;
  for (int y = 0; y < screenHeight; ++y) {
    for (int x = 0; x < screenWidth; ++x) {
      if (surface.pixels[y][x] == color) found.insert({x, y});
    }
  }
  return found;
}

// Give the tracer these start entries, numbered from 1.
void setStartPoints(const std::vector<Point16>& points) {
  EquipotentialState& state = program.equipotential;
  for (const Point16& point : points) state.StartPointList[++state.startCount] = point;
}

void pressLetter() { pushKeystroke(Keystroke{'x', 0x2d}); }

// Typed 10 with the potential 10: the line is the circle of radius 50 around the charge.
TEST(Tracer, SingleChargeGivesClosedRingAndReturns) {
  std::set<std::pair<int, int>> ring;
  Point16 last;
  ScenarioResult result = runScripted("", [&] {
    setCharges({{320, 280, 1.0}}, 0.02);
    setStartPoints({{320, 230}});
    traceEquipotentials(program.equipotential, program.charges, soughtPotential);
    ring = pixelsOfColor(program.settings.equipotentialColor);
    last = program.equipotential.currentPoint;
  });
  EXPECT_EQ(result.status, -1) << "the trace must end by itself, without waiting";
  ASSERT_GT(ring.size(), 250u);
  for (const auto& [x, y] : ring) {
    double distance = std::hypot(x - 320, y - 280);
    EXPECT_GE(distance, 49.0) << x << "," << y;
    EXPECT_LE(distance, 51.0) << x << "," << y;
  }
  // Closed: the line is a chain whose two ends (the pixels with fewer than two neighbours on
  // it) lie within 2 pixels of each other, and it stops beside its start.
  std::vector<std::pair<int, int>> ends;
  for (const auto& [x, y] : ring) {
    int neighbours = 0;
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) neighbours += (dx || dy) && ring.count({x + dx, y + dy});
    }
    if (neighbours < 2) ends.push_back({x, y});
  }
  ASSERT_LE(ends.size(), 2u);
  if (ends.size() == 2) {
    EXPECT_LE(std::abs(ends[0].first - ends[1].first), 2);
    EXPECT_LE(std::abs(ends[0].second - ends[1].second), 2);
  }
  EXPECT_LE(std::abs(last.x - 320), 2);
  EXPECT_LE(std::abs(last.y - 230), 2);
}

// With a key waiting every trace makes exactly one step; the choice of that step shows the
// order in which the candidates are examined. A charge on the diagonal through the start
// pixel makes mirrored candidates exactly equally good.
TEST(Tracer, FirstCandidateInLoopOrderWinsATie) {
  struct OrderCase {
    const char* name;
    std::vector<Charge> charges;
    int vDx, vDy;              // V is the potential of this candidate
    int expectedDx, expectedDy;
  };
  const Point16 start{300, 300};
  for (const OrderCase& c : {
           OrderCase{"RightOrBelow", {{305, 305, 1.0}}, 1, 0, 0, 1},
           OrderCase{"BelowLeftOrAboveRight", {{305, 305, 1.0}}, 1, -1, -1, 1},
           OrderCase{"LeftOrAbove", {{295, 295, 1.0}}, 0, -1, -1, 0},
           OrderCase{"AllScoreZeroOnEmptyTable", {}, 0, 0, -1, -1},
       }) {
    Point16 after;
    bool keyStillWaiting = false;
    std::set<std::pair<int, int>> plotted;
    runScripted("", [&] {
      setCharges(c.charges, 0);
      soughtPotential = c.charges.empty() ? 0.02 : potentialAt(program.charges, start.x + c.vDx, start.y + c.vDy, tracerEpsilon);
      setStartPoints({start});
      pressLetter();
      traceEquipotentials(program.equipotential, program.charges, soughtPotential);
      after = program.equipotential.currentPoint;
      keyStillWaiting = keyPressed();
      plotted = pixelsOfColor(program.settings.equipotentialColor);
    });
    EXPECT_EQ(after.x, start.x + c.expectedDx) << c.name;
    EXPECT_EQ(after.y, start.y + c.expectedDy) << c.name;
    EXPECT_TRUE(keyStillWaiting) << c.name << ": the tracer never reads a key";
    EXPECT_EQ(plotted, (std::set<std::pair<int, int>>{{after.x, after.y}})) << c.name;
  }
}

// An entry of (0, 0) is not loaded: its trace goes on from wherever the last one stopped.
// A covered entry is loaded all the same, but makes no step.
TEST(Tracer, ZeroEntryStartsFromCurrentPointAndCoveredEntryOnlyLoads) {
  struct StartCase {
    const char* name;
    std::vector<Charge> charges;
    Point16 currentBefore;
    std::vector<Point16> entries;
    int coveredEntry;  // 0: none
    Point16 expectedCurrent;
    std::set<std::pair<int, int>> expectedPlotted;
  };
  for (const StartCase& c : {
           StartCase{"ZeroEntryGoesOnFromCurrent", {}, {200, 200}, {{0, 0}}, 0, {199, 199}, {{199, 199}}},
           StartCase{"ZeroEntryAtStartUpLeavesScreen", {}, {0, 0}, {{0, 0}}, 0, {-1, -1}, {}},
           // Slots 1 and 2 hold (0, 0) for good, so (0, 0) is always visited: with V its exact
           // potential the walk still moves, to the first of the two best unbanned neighbours.
           StartCase{"ZeroZeroAlwaysVisited", {{10, 10, 1.0}}, {0, 0}, {{0, 0}}, 0, {-1, 1}, {}},
           StartCase{"CoveredEntryLoadedNotTraced", {}, {0, 0}, {{100, 100}, {300, 300}}, 2, {300, 300}, {{99, 99}}},
       }) {
    Point16 after;
    std::set<std::pair<int, int>> plotted;
    runScripted("", [&] {
      setCharges(c.charges, 0.02);
      // The ring as an earlier trace far away left it.
      for (int slot = 3; slot <= 30; ++slot) program.equipotential.TraceHistory[slot] = Point16{600, 400};
      if (!c.charges.empty()) soughtPotential = potentialAt(program.charges, 0, 0, tracerEpsilon);
      program.equipotential.currentPoint = c.currentBefore;
      setStartPoints(c.entries);
      if (c.coveredEntry) program.equipotential.covered[c.coveredEntry] = true;
      pressLetter();
      traceEquipotentials(program.equipotential, program.charges, soughtPotential);
      after = program.equipotential.currentPoint;
      plotted = pixelsOfColor(program.settings.equipotentialColor);
    });
    EXPECT_EQ(after.x, c.expectedCurrent.x) << c.name;
    EXPECT_EQ(after.y, c.expectedCurrent.y) << c.name;
    EXPECT_EQ(plotted, c.expectedPlotted) << c.name;
  }
}

// A later start point on the line already traced is covered, loaded and skipped.
TEST(Tracer, LaterStartPointOnTheLineIsCovered) {
  Point16 after;
  bool covered = false;
  ScenarioResult result = runScripted("", [&] {
    setCharges({{320, 280, 1.0}}, 0.02);
    setStartPoints({{320, 230}, {320, 330}});
    traceEquipotentials(program.equipotential, program.charges, soughtPotential);
    covered = program.equipotential.covered[2];
    after = program.equipotential.currentPoint;
  });
  EXPECT_EQ(result.status, -1);
  EXPECT_TRUE(covered);
  EXPECT_EQ(after.x, 320);
  EXPECT_EQ(after.y, 330);
}

// A trace that never closes (on an empty table it walks up and to the left for ever) is
// stopped by a single release on the Stop button. Each step polls twice, the release query
// first; a click delivered at poll 2n is seen by the query of step n + 1.
TEST(Tracer, SingleReleaseOnStopEndsTheTrace) {
  struct StopCase {
    const char* name;
    std::string script;
    int expectedSteps;
  };
  for (const StopCase& c : {
           StopCase{"ClickOnStop", "wait 50\nclick 590 30\n", 26},
           StopCase{"ClickLeftOfStopIgnored", "wait 50\nclick 540 30\nwait 20\nclick 541 99\n", 36},
           StopCase{"ClickBelowStopIgnored", "wait 50\nclick 600 100\nwait 20\nclick 639 1\n", 36},
           StopCase{"TwoReleasesInOnePollIgnored", "wait 50\nclick 590 30\nwait 1\nclick 590 30\nwait 20\nclick 590 30\n",
                    36},
       }) {
    Point16 after;
    bool stopped = false;
    ScenarioResult result = runScripted(c.script, [&] {
      setCharges({}, 0.02);
      setStartPoints({{320, 300}});
      traceEquipotentials(program.equipotential, program.charges, soughtPotential);
      after = program.equipotential.currentPoint;
      stopped = program.equipotential.stopRequested;
    });
    EXPECT_EQ(result.status, -1) << c.name;
    EXPECT_TRUE(stopped) << c.name;
    EXPECT_EQ(after.x, 320 - c.expectedSteps) << c.name;
    EXPECT_EQ(after.y, 300 - c.expectedSteps) << c.name;
  }
}

// Once a key waits (or a stop is requested), every remaining uncovered entry makes one step.
TEST(Tracer, WaitingKeyLeavesOneStepPerRemainingEntry) {
  std::set<std::pair<int, int>> plotted;
  runScripted("", [&] {
    setCharges({}, 0.02);
    setStartPoints({{100, 100}, {200, 200}, {300, 300}});
    program.equipotential.covered[2] = true;
    pressLetter();
    traceEquipotentials(program.equipotential, program.charges, soughtPotential);
    plotted = pixelsOfColor(program.settings.equipotentialColor);
  });
  EXPECT_EQ(plotted, (std::set<std::pair<int, int>>{{99, 99}, {299, 299}}));
}

// Only pixels with 0 < x and 80 < y are plotted: the column x = 0 and the separator row stay.
// On an empty table the walk goes up and to the left; a click on Stop ends it after step 4.
TEST(Tracer, PlotsOnlyInsideTheWorkArea) {
  struct EdgeCase {
    const char* name;
    Point16 start;
    std::set<std::pair<int, int>> expectedPlotted;
  };
  for (const EdgeCase& c : {EdgeCase{"LeftEdge", {3, 84}, {{2, 83}, {1, 82}}},
                            EdgeCase{"SeparatorRow", {84, 83}, {{83, 82}, {82, 81}}}}) {
    std::set<std::pair<int, int>> plotted;
    runScripted("wait 6\nclick 590 30\n", [&] {
      setCharges({}, 0.02);
      setStartPoints({c.start});
      traceEquipotentials(program.equipotential, program.charges, soughtPotential);
      plotted = pixelsOfColor(program.settings.equipotentialColor);
    });
    EXPECT_EQ(plotted, c.expectedPlotted) << c.name;
  }
}

// Two very distant opposite charges above and below make the line through the start pixel
// nearly straight and level: after more than 1000 level steps the line is given up. The run
// happens on the main screen under the Stop button; afterwards the button goes back to Exit.
struct LevelRun {
  uint8_t stripBefore[81][screenWidth];  // rows 0 to 80 of the main screen before the run
  Point16 after;                         // currentPoint when the tracer returned
  bool stopped = false;                  // stopRequested then
  int16_t horizontalRun = -1;            // horizontalRun then
  ScenarioResult result;
};

void runLevelTrace(LevelRun& run, int row, const std::string& script, const std::vector<Point16>& extraEntries) {
  run.result = runScripted(script, [&] {
    drawMainScreen();
    for (int y = 0; y <= 80; ++y) std::copy(surface.pixels[y], surface.pixels[y] + screenWidth, run.stripBefore[y]);
    showStopButton();
    setCharges({{320, static_cast<int16_t>(row - 20000), 9.9}, {320, static_cast<int16_t>(row + 20000), -9.9}}, 0);
    soughtPotential = potentialAt(program.charges, 320, row, tracerEpsilon);
    setStartPoints({{320, static_cast<int16_t>(row)}});
    setStartPoints(extraEntries);
    traceEquipotentials(program.equipotential, program.charges, soughtPotential);
    run.after = program.equipotential.currentPoint;
    run.stopped = program.equipotential.stopRequested;
    run.horizontalRun = program.equipotential.horizontalRun;
    showExitButton();
  });
}

TEST(TracerAccuracyError, LevelRunWipesItsRowShowsTheBoxOnceAndEndsThePass) {
  const TempFile snapFile("level_run.png");
  const std::string& snapPath = snapFile.path;
  static LevelRun run;
  // The box waits for a click on its OK button; a second box would find the script ended.
  runLevelTrace(run, 250, "snap " + snapPath + "\nclick 320 265\n", {{100, 400}});
  EXPECT_EQ(run.result.status, -1) << run.result.message;
  EXPECT_TRUE(run.stopped);
  EXPECT_EQ(run.horizontalRun, 0);
  // The second entry made its one step.
  EXPECT_LE(std::abs(run.after.x - 100), 1);
  EXPECT_LE(std::abs(run.after.y - 400), 1);

  Frame shown;
  std::string error;
  ASSERT_TRUE(readPng(snapPath, shown, error)) << error;
  // While the box is up, row 250 is background outside the box: grid and line are wiped.
  for (int x = 0; x < screenWidth; ++x) {
    if (x >= 190 && x <= 450) continue;
    EXPECT_EQ(shown.pixels[250][x], program.settings.backgroundColor) << "x " << x;
  }
  // Afterwards the work area is drawn afresh: no pixel of the line is left.
  for (int x = 1; x < 320; ++x) EXPECT_NE(surface.pixels[250][x], program.settings.equipotentialColor) << "x " << x;
}

// The level run ends with its last pixel moved to row 0, where the next trace goes on from.
TEST(TracerAccuracyError, LastPixelGoesToRowZero) {
  static LevelRun run;
  runLevelTrace(run, 250, "click 320 265\n", {});
  EXPECT_EQ(run.result.status, -1) << run.result.message;
  EXPECT_EQ(run.after.y, 0);
  // The line runs level to the left from its first steps on; the error comes at the step on
  // which the count of level steps passes 1000. The count rests while the ring wraps.
  EXPECT_EQ(run.after.x, -849);
}

// Level steps on row 0 or above, or on row 480 or below, are not counted: that line runs on
// until a click on Stop, at poll 3000.
TEST(TracerAccuracyError, NoErrorAtOrBeyondTheScreenEdges) {
  for (int row : {0, -5, 480, 500}) {
    static LevelRun run;
    runLevelTrace(run, row, "wait 3000\nclick 590 30\n", {});
    EXPECT_EQ(run.result.status, -1) << "row " << row << ": " << run.result.message;
    EXPECT_TRUE(run.stopped) << "row " << row;
    EXPECT_EQ(run.horizontalRun, 0) << "row " << row;
    EXPECT_EQ(run.after.x, -1181) << "row " << row;
    EXPECT_EQ(run.after.y, row) << "row " << row;
  }
}

// A level run in the menu strip must leave the strip alone: a wipe through the button
// frames would let the next fill of the Exit button run out over the whole strip.
TEST(TracerAccuracyError, LevelRunInMenuStripLeavesTheButtonsIntact) {
  for (int row : {10, 30, 50, 80}) {
    static LevelRun run;
    runLevelTrace(run, row, "click 320 265\n", {});
    EXPECT_EQ(run.result.status, -1) << "row " << row << ": " << run.result.message;
    EXPECT_TRUE(run.stopped) << "row " << row;
    int changed = 0;
    for (int y = 0; y <= 80; ++y) {
      for (int x = 0; x < screenWidth; ++x) changed += surface.pixels[y][x] != run.stripBefore[y][x];
    }
    EXPECT_EQ(changed, 0) << "row " << row;
  }
}

}  // namespace

}  // namespace efield
