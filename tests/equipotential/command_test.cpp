// The Equipotential command: whole runs on fixtures, and the command played end to end
// through the program's own screen, prompts and main loop.
#include "equipotential/command.h"
#include "equipotential/tracer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "fixture.h"
#include "folder.h"
#include "platform/display.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "session/png.h"
#include "scenario.h"
#include "session/route.h"
#include "ui/screen.h"

namespace efield {

namespace {

using PixelSet = std::set<std::pair<int, int>>;

// The work-area pixels in the colour of equipotential lines.
PixelSet linePixels() {
  PixelSet found;
  for (int y = 81; y < screenHeight; ++y) {
    for (int x = 0; x < screenWidth; ++x) {
      if (surface.pixels[y][x] == program.settings.equipotentialColor) found.insert({x, y});
    }
  }
  return found;
}

// What a whole run leaves behind: the picture and the tracer's last state.
struct RunPrint {
  size_t pixels;        // line pixels in the work area
  Point16 last;         // currentPoint
  int16_t historyPos;   // ring slot written last
  int16_t stepPhase;    // phase of the last step
};

struct WholeRunCase {
  const char* name;
  std::vector<Charge> charges;
  int typed;  // the potential as typed
  RunPrint expected;
};

// Both passes as the command runs them. The expected prints were worked out step by step from
// the rules, separately from this code; the fixtures are ones where the window's narrowing, its
// reopening on every second step, the ban on the neighbours of the pixel two steps back and the
// ring of visited pixels each change the picture or the place where the run ends.
TEST(RunEquipotential, WholeRunsEndAsTheRulesSay) {
  for (const WholeRunCase& c : {
           WholeRunCase{"OneChargeOnlyColumnPass", {{320, 280, 1.0}}, 10, {283, {318, 230}, 5, 1}},
           // historyPos 14 = 2 + 12: the loop around a small charge closes at the first step allowed.
           WholeRunCase{"SmallChargeClosesAtTwelfthStep", {{320, 240, 0.1}}, 99, {12, {320, 242}, 14, 2}},
           WholeRunCase{"DipoleBothPasses", {{250, 300, 3.0}, {400, 300, -3.0}}, 10, {444, {252, 379}, 24, 2}},
           WholeRunCase{"NarrowingAndPhase", {{232, 213, -4.0}, {201, 246, 1.1}}, 12, {62, {199, 257}, 29, 1}},
           WholeRunCase{"NarrowingPhaseAndBan", {{181, 199, 5.7}, {307, 180, -3.5}}, 86, {169, {179, 228}, 27, 1}},
           WholeRunCase{"NegativePotential", {{210, 336, -6.8}, {213, 344, 7.1}, {219, 296, -8.7}}, -98,
                        {277, {217, 251}, 15, 1}},
       }) {
    RunPrint seen{};
    ScenarioResult result = runScripted("", [&] {
      drawMainScreen();
      setCharges(c.charges, c.typed * 2.0 / 1000);
      runEquipotential(c.typed);
      const EquipotentialState& state = program.equipotential;
      seen = RunPrint{linePixels().size(), state.currentPoint, state.historyPos, state.stepPhase};
    });
    EXPECT_EQ(result.status, -1) << c.name;
    EXPECT_EQ(seen.pixels, c.expected.pixels) << c.name;
    EXPECT_EQ(seen.last.x, c.expected.last.x) << c.name;
    EXPECT_EQ(seen.last.y, c.expected.last.y) << c.name;
    EXPECT_EQ(seen.historyPos, c.expected.historyPos) << c.name;
    EXPECT_EQ(seen.stepPhase, c.expected.stepPhase) << c.name;
  }
}

// The segment pass finds the loop around the positive charge, the column pass finds it again
// and draws it over itself; only the start pixel of the first pass is added.
TEST(RunEquipotential, SecondPassRedrawsTheLoopOfTheFirst) {
  PixelSet firstPass, bothPasses;
  runScripted("", [&] {
    drawMainScreen();
    setCharges({{250, 300, 3.0}, {400, 300, -3.0}}, 0.02);
    findSegmentStartPoints(program.equipotential, program.charges, soughtPotential);
    traceEquipotentials(program.equipotential, program.charges, soughtPotential);
    firstPass = linePixels();
    setCharges({{250, 300, 3.0}, {400, 300, -3.0}}, 0.02);
    drawMainScreen();
    runEquipotential(10);
    bothPasses = linePixels();
  });
  ASSERT_GT(firstPass.size(), 400u);
  for (const auto& pixel : firstPass) EXPECT_TRUE(bothPasses.count(pixel)) << pixel.first << "," << pixel.second;
  EXPECT_LE(bothPasses.size() - firstPass.size(), 2u);
}

// A potential of the sign of no charge: nothing to trace, the run returns at once.
TEST(RunEquipotential, NoChargeOnThePotentialsSide) {
  for (int typed : {10, -99}) {
    const double potential = typed * 2.0 / 1000;
    PixelSet drawn;
    ScenarioResult result = runScripted("", [&] {
      drawMainScreen();
      setCharges({{300, 300, potential > 0 ? -1.0 : 1.0}, {200, 200, potential > 0 ? -5.0 : 5.0}}, potential);
      runEquipotential(typed);
      drawn = linePixels();
    });
    EXPECT_EQ(result.status, -1);
    EXPECT_TRUE(drawn.empty()) << "potential " << potential;
  }
}

// The program from its title: one charge per (x, y, typed value), then the Equipotential
// button and the potential typed.
std::string placeAndAsk(const std::vector<std::pair<std::pair<int, int>, const char*>>& charges, const char* potential) {
  std::string script = "key Space\n";
  for (const auto& [at, value] : charges) {
    script += "click " + std::to_string(at.first) + " " + std::to_string(at.second) + "\n";
    script += std::string("type ") + value + "\nkey Enter\n";
  }
  script += "click 270 30\n";
  if (*potential) script += std::string("type ") + potential + "\n";
  return script + "key Enter\n";
}

// Whether the Exit button reads "Выход" on blue again.
bool exitButtonRestored() { return getpixel(550, 15) == 1; }

TEST(EquipotentialCommand, OneChargeTypedTenDrawsTheRingAndReturns) {
  ScenarioResult result = runScenario(placeAndAsk({{{320, 280}, "10"}}, "10"));
  EXPECT_EQ(result.status, 3) << result.message;
  EXPECT_EQ(result.message, "script ended");
  EXPECT_EQ(program.shown.potentials[10 + 99], LinesDrawn::whole) << "the line of 10 is noted as on the screen, whole";
  PixelSet ring = linePixels();
  ASSERT_GT(ring.size(), 250u);
  for (const auto& [x, y] : ring) {
    double distance = std::hypot(x - 320, y - 280);
    EXPECT_TRUE(distance >= 49 && distance <= 51) << x << "," << y << " at " << distance;
  }
  EXPECT_TRUE(exitButtonRestored());
}

TEST(EquipotentialCommand, DipoleDrawsTheLoopAroundThePositiveChargeAndReturns) {
  ScenarioResult result = runScenario(placeAndAsk({{{250, 300}, "30"}, {{400, 300}, "-30"}}, "10"));
  EXPECT_EQ(result.status, 3) << result.message;
  PixelSet loop = linePixels();
  EXPECT_EQ(loop.size(), 444u);
  // The loop crosses the row and the column of the positive charge on both sides.
  int left = 0, right = 0, above = 0, below = 0;
  for (const auto& [x, y] : loop) {
    EXPECT_LT(std::hypot(x - 250, y - 300), std::hypot(x - 400, y - 300)) << x << "," << y;
    if (y == 300) (x < 250 ? left : right)++;
    if (x == 250) (y < 300 ? above : below)++;
  }
  EXPECT_TRUE(left && right && above && below);
  EXPECT_TRUE(exitButtonRestored());
}

// A key pressed during the first pass ends it and is read by the run; the second pass then
// runs in full. A key without a character leaves its scan code, which ends every trace of the
// second pass after one step, and stays for the next reader.
TEST(EquipotentialCommand, KeyDuringFirstPass) {
  struct KeyCase {
    const char* key;
    bool secondPassInFull;
    int pendingScanCode;
  };
  for (const KeyCase& c : {KeyCase{"x", true, -1}, KeyCase{"F1", false, 0x3B}}) {
    std::string script = placeAndAsk({{{250, 300}, "30"}, {{400, 300}, "-30"}}, "10");
    script += "wait 100\nkey " + std::string(c.key) + "\n";
    ScenarioResult result = runScenario(script);
    EXPECT_EQ(result.status, 3) << c.key << ": " << result.message;
    size_t drawn = linePixels().size();
    if (c.secondPassInFull) {
      EXPECT_GE(drawn, 442u) << c.key;
    } else {
      EXPECT_GT(drawn, 20u) << c.key;
      EXPECT_LT(drawn, 80u) << c.key;
    }
    EXPECT_EQ(waitingKeystrokes(), 0) << c.key;
    EXPECT_EQ(keyboard.pendingScanCode, c.pendingScanCode) << c.key;
  }
}

// Stop during the first pass ends only that pass. Charges on neighbouring pixels give the
// segment pass no start pixel, so its trace starts from (0, 0) and never closes; the column
// pass then draws the small loop around the pair by itself.
TEST(EquipotentialCommand, StopInFirstPassEndsOnlyThatPass) {
  std::string script = placeAndAsk({{{300, 300}, "10"}, {{301, 300}, "-10"}}, "10") + "wait 400\nclick 590 30\n";
  ScenarioResult result = runScenario(script);
  EXPECT_EQ(result.status, 3) << result.message;
  int nearPair = 0;
  for (const auto& [x, y] : linePixels()) nearPair += std::abs(x - 300) <= 6 && std::abs(y - 300) <= 6;
  EXPECT_GT(nearPair, 10);
  EXPECT_TRUE(exitButtonRestored());
}

// Stop during the second pass ends the run. Two positive charges around a negative one: the
// column pass starts on the top row and that trace never comes back.
TEST(EquipotentialCommand, StopInSecondPassEndsTheRun) {
  std::string script = placeAndAsk({{{200, 300}, "99"}, {{400, 300}, "99"}, {{300, 300}, "-99"}}, "10") +
                       "wait 3000\nclick 590 30\n";
  ScenarioResult result = runScenario(script);
  EXPECT_EQ(result.status, 3) << result.message;
  EXPECT_TRUE(program.equipotential.stopRequested);
  EXPECT_TRUE(exitButtonRestored());
}

// A whole run over charges, for the potential typed, from a fresh start: the polls it
// makes. A key comes at poll cap, in each pass, should the run not end by itself before.
long pollsOfRun(const std::vector<Charge>& charges, int typed, long cap) {
  static long polls;
  polls = 0;
  const InputListener counter{[](long counted) { polls += counted; }, nullptr, nullptr};
  const std::string stop = "wait " + std::to_string(cap) + "\nkey Esc\n";
  runScripted(stop + stop, [&] {
    addInputListener(counter);
    setCharges(charges, typed * 2 / 1000.0);
    runEquipotential(typed);
    removeInputListener(counter);
  });
  return polls;
}

struct RunPolls {
  const char* name;
  std::vector<Charge> charges;
  int typed;   // the potential as typed
  long polls;  // the polls of the whole run
};

// Runs whose traces used to go on for ever, circling or running on where nothing is drawn:
// each ends by itself, after the polls given, in a few milliseconds. Before, each was still
// going after 20 million polls. The line of the first lies off the screen; the second
// circles far off it; the others were found among random arrangements.
TEST(RunEquipotential, TracesThatWouldGoRoundForEverEnd) {
  const long cap = 20'000'000;
  for (const RunPolls& c : {
           RunPolls{"ThreeChargesLineOffTheScreen", {{200, 250, 5.0}, {300, 250, 5.0}, {120, 400, 3.0}}, 10, 469199},
           RunPolls{"CircleFarOffTheScreen", {{320, 280, -6.6}}, -1, 523495},
           RunPolls{"SquareAndItsCentre",
                    {{380, 212, 2.0}, {494, 212, 2.0}, {494, 326, 2.0}, {380, 326, 2.0}, {437, 269, 2.0}},
                    2,
                    1380499},
           RunPolls{"ThreeOnTheRim", {{197, 131, 5.0}, {597, 301, 5.0}, {276, 224, 3.0}}, 8, 1046789},
           RunPolls{"OneNearTheTop", {{331, 91, 5.0}}, 5, 13847},
           RunPolls{"ThreeScattered", {{582, 430, -8.3}, {324, 128, 1.1}, {54, 321, 2.7}}, -5, 61673},
           // A trace of it leaves its line and now ends there (524461 polls before).
           RunPolls{"FiveScattered",
                    {{544, 317, -4.5}, {585, 340, 0.1}, {93, 141, -1.5}, {193, 353, -2.5}, {49, 301, -1.9}},
                    77,
                    203881},
       }) {
    EXPECT_EQ(pollsOfRun(c.charges, c.typed, cap), c.polls) << c.name;
  }
}

// Whether the line of potential v of the program's charges passes within 2 pixels of (x, y)
// in both axes: Coulomb's sum lies below v at one pixel of the 5 × 5 block and not below at another.
bool lineNear(double v, int x, int y) {
  bool below = false, notBelow = false;
  for (int dx = -2; dx <= 2; ++dx)
    for (int dy = -2; dy <= 2; ++dy) {
      double phi = 0;
      for (int i = 1; i <= program.charges.chargeCount; ++i) {
        const Charge& c = program.charges.slots[i];
        phi += c.q / std::hypot(x + dx - c.x + 0.000001, y + dy - c.y + 0.000001);
      }
      (phi < v ? below : notBelow) = true;
    }
  return below && notBelow;
}

// An equipotential stays on its level: where every candidate next to the line was visited
// and the walk's choice fell on a pixel far from it, the walk used to run on straight
// across other levels (the first two, from a class: along y 407 through potentials of 6 to
// 137, and along y 284 and 315 inside the loop round the -99, where φ is -188 and -205).
// Now it takes a pixel on the line next to it or ends.
TEST(RunEquipotential, NoPixelIsDrawnAwayFromTheLine) {
  struct Case {
    const char* name;
    std::vector<Charge> charges;
    int typed;
  };
  const Case cases[] = {
      {"LowerHalfThenStraightBack", {{130, 390, 8.9}, {168, 395, -9.5}, {455, 403, -3.2}}, 5},
      {"RowsInsideTheLoop",
       {{100, 300, -9.9}, {400, 120, 9.9}, {440, 120, 9.9}, {480, 120, 9.9}, {520, 120, 9.9}, {560, 120, 9.9},
        {400, 200, 9.9}, {440, 200, 9.9}},
       1},
  };
  for (const Case& c : cases) {
    PixelSet drawn;
    const ScenarioResult result = runScripted("", [&] {
      drawMainScreen();
      setCharges(c.charges, c.typed * 2.0 / 1000);
      runEquipotential(c.typed);
      drawn = linePixels();
    });
    EXPECT_EQ(result.status, -1) << c.name << ": the run must end by itself";
    int away = 0;
    for (const auto& [x, y] : drawn) away += !lineNear(c.typed * 2.0 / 1000, x, y);
    EXPECT_EQ(away, 0) << c.name << ": " << away << " of " << drawn.size() << " pixels lie away from the line";
  }
}

// Runs that ended by themselves before traces that go round for ever were ended: the same
// polls as then (counted before the change), so their recordings play back as they did.
// They are the longest of 300 random arrangements.
TEST(RunEquipotential, RunsThatEndedBeforeMakeTheSamePolls) {
  for (const RunPolls& c : {
           RunPolls{"TwoFarApart", {{407, 451, 6.6}, {516, 221, -4.0}}, 1, 30321},
           RunPolls{"FiveMixed",
                    {{266, 187, 5.5}, {109, 189, 6.2}, {599, 438, -8.9}, {217, 112, 8.0}, {364, 366, -2.9}},
                    20,
                    6897},
           RunPolls{"FiveAroundTwoNegative",
                    {{561, 122, 5.0}, {300, 176, 5.0}, {595, 234, 3.0}, {555, 292, -4.3}, {604, 314, -9.3}},
                    -8,
                    5333},
           RunPolls{
               "SixMixed",
               {{485, 383, -3.0}, {507, 358, 0.6}, {63, 168, -1.9}, {526, 251, -5.8}, {261, 98, -7.0}, {455, 131, 4.8}},
               -39,
               4671},
           RunPolls{"SquareOfAlternateSigns",
                    {{106, 200, -2.0}, {226, 200, 2.0}, {226, 320, -2.0}, {106, 320, 2.0}},
                    -2,
                    4357},
           RunPolls{"FiveSpread",
                    {{540, 339, 5.0}, {76, 387, 5.0}, {161, 214, 3.0}, {489, 462, 3.6}, {371, 379, 6.6}},
                    33,
                    4353},
           RunPolls{"SquareOfTwenty", {{147, 253, 2.0}, {341, 253, 2.0}, {341, 447, 2.0}, {147, 447, 2.0}}, 13, 3713},
       }) {
    EXPECT_EQ(pollsOfRun(c.charges, c.typed, 3'000'000), c.polls) << c.name;
  }
}

// Enter alone or "-" and Enter give 0: the accuracy box, then the redrawn work area, no run.
TEST(EquipotentialCommand, ZeroPotentialGivesTheAccuracyBox) {
  for (const char* typed : {"", "-"}) {
    const TempFile snapFile("zero_box.png");
    const std::string& snapPath = snapFile.path;
    std::string script = placeAndAsk({{{320, 280}, "10"}}, typed) + "snap " + snapPath + "\nclick 320 265\n";
    ScenarioResult result = runScenario(script);
    EXPECT_EQ(result.status, 3) << typed << ": " << result.message;
    EXPECT_TRUE(std::none_of(std::begin(program.shown.potentials), std::end(program.shown.potentials), [](LinesDrawn shown) { return shown != LinesDrawn::none; }))
        << typed << ": no line is noted as drawn";
    EXPECT_TRUE(linePixels().empty()) << typed;
    Frame shown;
    std::string error;
    ASSERT_TRUE(readPng(snapPath, shown, error)) << error;
    EXPECT_EQ(shown.pixels[190][190], 2) << typed << ": the box's outer frame while it waits";
    EXPECT_EQ(shown.pixels[192][300], 2) << typed << ": its inner frame";
    // The box is gone: its frame corner is work area again, and the marker is redrawn.
    EXPECT_EQ(getpixel(190, 190), program.settings.backgroundColor) << typed;
    EXPECT_EQ(getpixel(321, 280), 13) << typed;
    EXPECT_TRUE(exitButtonRestored());
  }
}

}  // namespace

}  // namespace efield
