// The instruments against calculations of their own: the voltmeter's ΔV and W and the
// ruler's readings against a Coulomb sum written here, at a table of points; a test
// charge's motion against a fourth-order Runge-Kutta integration with a step a hundred
// times finer, its energy along the path, and the ends of its path; the run that draws it
// (its pixels in the frame, Stop); the probes drawn over the picture and the panel's line;
// the readings and the path while a charge is dragged.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/instruments.h"
#include "app/motion.h"
#include "model/layout.h"
#include "model/state.h"
#include "platform/display.h"
#include "platform/graphics.h"
#include "platform/hand.h"
#include "platform/instruments.h"
#include "platform/views.h"
#include "scenario.h"

namespace efield {

namespace {

// Coulomb's potential of typed charges at (x, y), in the units typed: 50 Σ v / d.
double potentialOf(const ChargeTable& charges, double x, double y) {
  double sum = 0;
  for (int i = 1; i <= charges.chargeCount; ++i) {
    const Charge& c = charges.slots[i];
    sum += 50 * (c.q * 10) / std::hypot(x - c.x, y - c.y);
  }
  return sum;
}

// And its field: 50 Σ v (p − c) / d³.
std::array<double, 2> fieldOf(const ChargeTable& charges, double x, double y) {
  double ex = 0, ey = 0;
  for (int i = 1; i <= charges.chargeCount; ++i) {
    const Charge& c = charges.slots[i];
    const double dx = x - c.x, dy = y - c.y, d = std::hypot(dx, dy);
    ex += 50 * (c.q * 10) * dx / (d * d * d);
    ey += 50 * (c.q * 10) * dy / (d * d * d);
  }
  return {ex, ey};
}

class InstrumentsTest : public ::testing::Test {
 protected:
  void TearDown() override { resetProgram(); }
  static void resetProgram() {
    for (int v = 0; v < viewCount; ++v) showView(View(v), false);
    instruments = Instruments{};
    program.testPath = TestChargePath{};
  }
};

struct MeterCase {
  const char* name;
  int ax, ay, bx, by;
  double q;
};

// Three charges: +50 at (200, 280), −30 at (440, 280), +20 at (320, 180).
const std::vector<std::array<int, 3>> threeCharges = {{200, 280, 50}, {440, 280, -30}, {320, 180, 20}};

const MeterCase meterCases[] = {
    {"from the positive charge towards the negative", 250, 280, 400, 280, 1},
    {"back again: ΔV and W change their signs", 400, 280, 250, 280, 1},
    {"across the positive charge, mirrored", 180, 280, 220, 280, 1},
    {"across the negative charge, off its axis", 420, 300, 460, 260, -2.5},
    {"A = B", 320, 330, 320, 330, 3},
    {"a far corner to the top", 5, 470, 630, 45, 0.5},
    {"no test charge", 250, 280, 400, 280, 0},
};

TEST_F(InstrumentsTest, VoltageWorkAndRulerAgreeWithACoulombSum) {
  ASSERT_EQ(runScenario(placing(threeCharges)).status, 3);
  for (const MeterCase& c : meterCases) {
    SCOPED_TRACE(c.name);
    const InstrumentReading reading = readInstruments(c.ax, c.ay, c.bx, c.by, c.q);
    const double a = potentialOf(program.charges, c.ax, c.ay), b = potentialOf(program.charges, c.bx, c.by);
    const double scale = std::fabs(a) + std::fabs(b) + 1;
    EXPECT_FALSE(reading.onCharge[0] || reading.onCharge[1]);
    EXPECT_NEAR(reading.potential[0], a, 1e-12 * scale);
    EXPECT_NEAR(reading.potential[1], b, 1e-12 * scale);
    EXPECT_NEAR(reading.voltage, b - a, 1e-12 * scale);
    EXPECT_NEAR(reading.work, c.q * (b - a), 1e-12 * scale * (std::fabs(c.q) + 1));
    const double length = std::hypot(c.bx - c.ax, c.by - c.ay);
    EXPECT_DOUBLE_EQ(reading.length, length);
    const double middleX = (c.ax + c.bx) / 2.0, middleY = (c.ay + c.by) / 2.0;
    const auto middle = fieldOf(program.charges, middleX, middleY);
    bool middleOnCharge = false;
    for (const auto& [x, y, v] : threeCharges) middleOnCharge = middleOnCharge || std::hypot(middleX - x, middleY - y) <= std::sqrt(20.0);
    EXPECT_EQ(reading.middleOnCharge, middleOnCharge);
    if (middleOnCharge) {
      EXPECT_EQ(reading.middleField, 0);
      continue;
    }
    if (length == 0) {
      EXPECT_EQ(reading.voltage, 0);
      EXPECT_EQ(reading.meanField, 0);
      EXPECT_NEAR(reading.middleField, std::hypot(middle[0], middle[1]), 1e-12);
      continue;
    }
    // The angle with y upwards, the field's part from A towards B.
    EXPECT_NEAR(reading.degrees, std::atan2(double(c.ay - c.by), double(c.bx - c.ax)) * 180 / M_PI, 1e-12);
    EXPECT_NEAR(reading.meanField, (a - b) / length, 1e-12 * scale);
    EXPECT_NEAR(reading.middleField, (middle[0] * (c.bx - c.ax) + middle[1] * (c.by - c.ay)) / length, 1e-12);
  }
}

TEST_F(InstrumentsTest, AcrossAChargeTheMeanFieldAlongTheRulerIsNotTheFieldAtItsMiddle) {
  // Across +50 the potential is the same on both sides, so the mean field is 0, while the
  // middle of the ruler is the charge itself.
  ASSERT_EQ(runScenario(placing({{200, 280, 50}})).status, 3);
  const InstrumentReading reading = readInstruments(180, 280, 220, 280, 1);
  EXPECT_NEAR(reading.voltage, 0, 1e-12);
  EXPECT_NEAR(reading.meanField, 0, 1e-12);
  EXPECT_TRUE(reading.middleOnCharge);
  const InstrumentReading onMarker = readInstruments(200, 282, 300, 280, 1);
  EXPECT_TRUE(onMarker.onCharge[0]);
  EXPECT_FALSE(onMarker.onCharge[1]);
}

// The panel's line shows the readings to three significant digits, in either language.
TEST_F(InstrumentsTest, ThePanelShowsTheVoltmeterAndTheRuler) {
  ASSERT_EQ(runScenario(placing(threeCharges), Language::english).status, 3);
  EXPECT_EQ(describeInstruments(-1, -1), "") << "nothing shows while the instruments are off";
  moveProbe(Probe::a, 250, 280);
  moveProbe(Probe::b, 400, 280);
  instruments.testCharge = 2;
  showView(View::voltmeter, true);
  const double a = potentialOf(program.charges, 250, 280), b = potentialOf(program.charges, 400, 280);
  char expected[200];
  std::snprintf(expected, sizeof expected, "A (250, 280) φ = %.3g   B (400, 280) φ = %.3g   ΔV = φB − φA = %.3g", a, b, b - a);
  const std::string text = describeInstruments(-1, -1);
  EXPECT_EQ(text.rfind(expected, 0), 0u) << text << "\nwanted it to begin with " << expected;
  std::snprintf(expected, sizeof expected, "W = qΔV = %.3g", 2 * (b - a));
  EXPECT_NE(text.find(expected), std::string::npos) << text;
  showView(View::voltmeter, false);
  showView(View::ruler, true);
  // 150 px on the 40 px grid of the default settings, to the right.
  EXPECT_EQ(describeInstruments(-1, -1), "AB = 150 px = 3.75 grid steps, 0°");
  program.language = Language::russian;
  EXPECT_EQ(describeInstruments(-1, -1), "AB = 150 px = 3.75 шагов сетки, 0°");
}

// The probes' markers and the ruler lie over the picture, never in the surface.
TEST_F(InstrumentsTest, TheProbesAreDrawnOverThePictureOnly) {
  ASSERT_EQ(runScenario(placing(threeCharges)).status, 3);
  static Frame plain, shown;
  renderFrame(plain);
  moveProbe(Probe::a, 100, 400);
  moveProbe(Probe::b, 300, 400);
  showView(View::ruler, true);
  renderFrame(shown);
  EXPECT_EQ(shown.pixels[400][100], 14) << "A's marker";
  EXPECT_EQ(shown.pixels[400][300], 14) << "B's marker";
  EXPECT_EQ(shown.pixels[400][200], 0) << "the ruler between them";
  EXPECT_EQ(surface.pixels[400][200], plain.pixels[400][200]) << "the screen itself is untouched";
  EXPECT_EQ(probeAt(102, 401), int(Probe::a));
  EXPECT_EQ(probeAt(300, 400), int(Probe::b));
  EXPECT_EQ(probeAt(200, 400), -1);
  showView(View::ruler, false);
  EXPECT_EQ(probeAt(100, 400), -1) << "hidden probes are not taken";
  renderFrame(shown);
  EXPECT_EQ(std::memcmp(shown.pixels, plain.pixels, sizeof plain.pixels), 0) << "taken away, they leave the picture as it was";
}

// A state of the motion: position and velocity.
using State = std::array<double, 4>;

// The motion's derivative by the test's own Coulomb sum.
State derivative(const ChargeTable& charges, double q, double m, const State& s) {
  const auto e = fieldOf(charges, s[0], s[1]);
  return {s[2], s[3], q * e[0] / m, q * e[1] / m};
}

// One step of classical fourth-order Runge-Kutta.
State stepRungeKutta(const ChargeTable& charges, double q, double m, const State& s, double h) {
  const auto add = [](const State& a, const State& b, double f) {
    return State{a[0] + f * b[0], a[1] + f * b[1], a[2] + f * b[2], a[3] + f * b[3]};
  };
  const State k1 = derivative(charges, q, m, s), k2 = derivative(charges, q, m, add(s, k1, h / 2));
  const State k3 = derivative(charges, q, m, add(s, k2, h / 2)), k4 = derivative(charges, q, m, add(s, k3, h));
  State next;
  for (int i = 0; i < 4; ++i) next[i] = s[i] + h / 6 * (k1[i] + 2 * k2[i] + 2 * k3[i] + k4[i]);
  return next;
}

// The energy of a state by the test's own sums.
double energyOf(const ChargeTable& charges, double q, double m, const State& s) {
  return m * (s[2] * s[2] + s[3] * s[3]) / 2 + q * potentialOf(charges, s[0], s[1]);
}

struct MotionCase {
  const char* name;
  std::vector<std::array<int, 3>> charges;
  LaunchStart start;
  MotionEnd end;          // how its path ends
  double positionError;   // px: the largest distance from the reference along the path
  double energyError;     // the largest change of its energy, as a share of the largest kinetic energy on the way
};

const MotionCase motionCases[] = {
    {"pushed away from a positive charge, off the screen", {{320, 280, 40}}, {340, 270, 1, 1}, MotionEnd::offScreen, 0.03, 1e-4},
    {"beside a dipole it leaves the field line and the screen", {{203, 283, 50}, {437, 277, -50}}, {260, 250, 1, 1},
     MotionEnd::offScreen, 0.01, 1e-5},
    {"drawn into a negative charge", {{320, 280, -40}}, {420, 200, 1, 2}, MotionEnd::onCharge, 0.001, 3e-4},
    {"a negative charge thrown across a row of three, into the middle one", {{200, 300, 30}, {320, 300, -20}, {440, 300, 30}},
     {100, 150, -1, 0.5, 2, 0.5}, MotionEnd::onCharge, 0.2, 1e-4},
    {"orbiting an opposite charge until its path is too long", {{320, 280, -20}}, {320, 180, 1, 1, 1, 0}, MotionEnd::bound, 1.0, 1e-4},
};

TEST_F(InstrumentsTest, AMotionFollowsAFineRungeKuttaIntegrationAndKeepsItsEnergy) {
  for (const MotionCase& c : motionCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(runScenario(placing(c.charges)).status, 3);
    const ChargeTable charges = program.charges;
    Motion motion = startMotion(charges, program.settings.chargeRadius, c.start);
    State reference{double(c.start.x), double(c.start.y), c.start.vx, c.start.vy};
    double time = 0;
    const double startEnergy = energyOf(charges, c.start.q, c.start.m, reference);
    double worstPosition = 0, worstEnergy = 0, mostKinetic = 1e-300;
    // The reference is compared over the first 2000 ticks; the energy over the whole path.
    while (motion.end == MotionEnd::going) {
      advanceMotion(motion);
      if (motion.ticks <= 2000) {
        // The reference steps in at most a thousandth of a tick, to the motion's time exactly.
        const double h = 1e-3;
        while (time < motion.ticks) {
          const double step = std::min(h, motion.ticks - time);
          reference = stepRungeKutta(charges, c.start.q, c.start.m, reference, step);
          time += step;
        }
        worstPosition = std::max(worstPosition, std::hypot(motion.x - reference[0], motion.y - reference[1]));
      }
      const State now{motion.x, motion.y, motion.vx, motion.vy};
      mostKinetic = std::max(mostKinetic, c.start.m * (motion.vx * motion.vx + motion.vy * motion.vy) / 2);
      worstEnergy = std::max(worstEnergy, std::fabs(energyOf(charges, c.start.q, c.start.m, now) - startEnergy));
      EXPECT_NEAR(motionEnergy(motion), energyOf(charges, c.start.q, c.start.m, now), 1e-9 * (std::fabs(startEnergy) + 1));
    }
    EXPECT_EQ(motion.end, c.end);
    EXPECT_LT(worstPosition, c.positionError);
    EXPECT_LT(worstEnergy / mostKinetic, c.energyError);
    std::printf("      %-55s %-9s %8.0f ticks %7.0f px  position %.2e px  energy %.2e\n", c.name,
                c.end == MotionEnd::onCharge ? "charge" : c.end == MotionEnd::offScreen ? "off" : "bound", motion.ticks,
                motion.length, worstPosition, worstEnergy / mostKinetic);
  }
}

TEST_F(InstrumentsTest, APathEndsWhereItMust) {
  // Into a negative charge: it ends on the marker.
  ASSERT_EQ(runScenario(placing({{320, 280, -40}})).status, 3);
  Motion onCharge = startMotion(program.charges, program.settings.chargeRadius, LaunchStart{420, 280, 1, 1});
  while (onCharge.end == MotionEnd::going) advanceMotion(onCharge);
  EXPECT_EQ(onCharge.end, MotionEnd::onCharge);
  EXPECT_LE(std::hypot(onCharge.x - 320, onCharge.y - 280), std::sqrt(4.0 * 5));
  // Off the work area: it ends at its edge, past the separator above.
  Motion up = startMotion(program.charges, program.settings.chargeRadius, LaunchStart{320, 100, -1, 1});
  while (up.end == MotionEnd::going) advanceMotion(up);
  EXPECT_EQ(up.end, MotionEnd::offScreen);
  EXPECT_LT(up.y, workAreaTop);
  // Released on a marker it does not move at all.
  const Motion still = startMotion(program.charges, program.settings.chargeRadius, LaunchStart{321, 281, 1, 1});
  EXPECT_EQ(still.end, MotionEnd::onCharge);
  // Without a charge nothing pulls it: at rest it stays until its time is up, a tick per step.
  Motion alone = startMotion(ChargeTable{}, 4, LaunchStart{320, 280, 1, 1});
  long steps = 0;
  while (alone.end == MotionEnd::going) {
    advanceMotion(alone);
    ++steps;
  }
  EXPECT_EQ(alone.end, MotionEnd::bound);
  EXPECT_EQ(steps, long(longestMotionTicks));
  EXPECT_EQ(alone.x, 320);
}

TEST_F(InstrumentsTest, EachStepOfAPathMovesAPixelOrATick) {
  ASSERT_EQ(runScenario(placing({{203, 283, 50}, {437, 277, -50}})).status, 3);
  Motion motion = startMotion(program.charges, program.settings.chargeRadius, LaunchStart{260, 250, 1, 1});
  while (motion.end == MotionEnd::going) {
    const double x = motion.x, y = motion.y, ticks = motion.ticks;
    advanceMotion(motion);
    const double moved = std::max(std::fabs(motion.x - x), std::fabs(motion.y - y));
    if (motion.end == MotionEnd::going) {
      EXPECT_TRUE(moved >= 1 || motion.ticks - ticks >= 1) << moved;
    }
    EXPECT_LT(moved, 1.5) << "a step draws about one pixel, at " << motion.x << ", " << motion.y;
  }
}

// A charge released from rest beside a dipole leaves the field line through its start.
TEST_F(InstrumentsTest, ALaunchDrawsItsPathAndTheFieldLineBesideIt) {
  const std::string script = placing({{203, 283, 50}, {437, 277, -50}}) + "launch 260 250 1 1\nwait 100000\nkey Space\n";
  ASSERT_EQ(runScenario(script, Language::english).status, 3);
  const TestChargePath& path = program.testPath;
  ASSERT_GT(path.moved.size(), 100u);
  EXPECT_EQ(path.end, int(MotionEnd::offScreen));
  EXPECT_EQ(path.moved.front(), (PathPixel{260, 250}));
  ASSERT_GT(path.fieldLine.size(), 100u);
  // The field line ends at the negative charge; the path leaves it and the screen.
  const PathPixel lineEnd = path.fieldLine.back();
  EXPECT_LT(std::hypot(lineEnd.x - 437, lineEnd.y - 277), 8);
  static Frame frame;
  renderFrame(frame);
  int red = 0;
  for (const PathPixel& pixel : path.moved)
    if (pixel.y >= workAreaTop && pixel.y < screenHeight && pixel.x >= 0 && pixel.x < screenWidth)
      red += frame.pixels[pixel.y][pixel.x] == 4;
  EXPECT_GT(red, int(path.moved.size()) * 9 / 10);
  EXPECT_NE(describeInstruments(-1, -1).find("left the screen"), std::string::npos) << describeInstruments(-1, -1);
}

TEST_F(InstrumentsTest, StopEndsAPathOnTheWay) {
  // No charge of the table stands in the way: Stop (the Exit button's place) ends the run.
  const std::string charges = placing({{203, 283, 50}, {437, 277, -50}});
  ASSERT_EQ(runScenario(charges + "launch 260 250 1 1\nwait 60\nclick 590 30\nkey Space\n").status, 3);
  EXPECT_EQ(program.testPath.end, int(MotionEnd::going));
  const size_t stopped = program.testPath.moved.size();
  EXPECT_GT(stopped, 5u);
  EXPECT_LT(stopped, 60u);
  // Without a charge there is nothing to move it: the box that says so, and no path.
  ASSERT_EQ(runScenario("key Space\nlaunch 260 250 1 1\nkey Space\n").status, 3);
  EXPECT_TRUE(program.testPath.moved.empty());
}

// While a charge is dragged the voltmeter reads the charges as the hand has them, and the
// path of the test charge, made by the charges as they were, steps aside; once the charge
// is put down the reading is the one the drag showed.
TEST_F(InstrumentsTest, TheInstrumentsFollowAChargeInTheHand) {
  const std::string setUp = placing({{203, 283, 50}, {437, 277, -50}}) +
                            "launch 260 250 1 1\nwait 100000\nkey Space\nview voltmeter on\nprobe a 250 350\nprobe b 400 350\n";
  ASSERT_EQ(runScenario(setUp + "moving on\n", Language::english).status, 3);
  const ChargeTable before = program.charges;
  ASSERT_FALSE(program.testPath.moved.empty());
  // The pixels of the path red in the frame.
  const TestChargePath path = program.testPath;
  const auto pathShown = [&path] {
    static Frame frame;
    renderFrame(frame);
    int red = 0;
    for (const PathPixel& pixel : path.moved)
      if (pixel.y >= workAreaTop && pixel.y < screenHeight && pixel.x >= 0 && pixel.x < screenWidth)
        red += frame.pixels[pixel.y][pixel.x] == 4;
    return red;
  };
  EXPECT_GT(pathShown(), 100);
  ASSERT_TRUE(holdChargeAt(204, 284));
  moveHeldCharge(320, 330, false);
  ChargeTable inHand = before;
  inHand.slots[1].x = 320;
  inHand.slots[1].y = 330;
  const InstrumentReading held = readInstruments(250, 350, 400, 350, 1);
  const double a = potentialOf(inHand, 250, 350), b = potentialOf(inHand, 400, 350);
  EXPECT_NEAR(held.potential[0], a, 1e-12 * std::fabs(a));
  EXPECT_NEAR(held.voltage, b - a, 1e-12 * (std::fabs(a) + std::fabs(b)));
  EXPECT_GT(std::fabs(held.potential[0] - potentialOf(before, 250, 350)), 1) << "the reading has not moved with the charge";
  const std::string heldLine = describeInstruments(-1, -1);
  EXPECT_EQ(pathShown(), 0) << "the path of the charges as they were shows during the drag";
  releaseHeldCharge();
  EXPECT_GT(pathShown(), 100) << "let go without a move, the path is back";
  ASSERT_EQ(runScenario(setUp + "move 203 283 320 330\n", Language::english).status, 3);
  EXPECT_EQ(pathShown(), 0) << "the work area drawn afresh keeps no path";
  const InstrumentReading putDown = readInstruments(250, 350, 400, 350, 1);
  EXPECT_EQ(putDown.potential[0], held.potential[0]);
  EXPECT_EQ(putDown.voltage, held.voltage);
  EXPECT_EQ(describeInstruments(-1, -1).substr(0, heldLine.find("   |   ")), heldLine.substr(0, heldLine.find("   |   ")));
}

}  // namespace

}  // namespace efield
