// The views of the field against a calculation of their own: the arrows' directions and
// strengths, the map's band of sample pixels, the zero points of arrangements whose zeros
// are known, the same layers from the kernels and from the plain loops, and the screen
// exactly as the program drew it once a view is taken away again.
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/probe.h"
#include "app/views.h"
#include "fieldlines/fieldkernels.h"
#include "model/layout.h"
#include "model/state.h"
#include "platform/display.h"
#include "platform/graphics.h"
#include "platform/hand.h"
#include "platform/views.h"
#include "scenario.h"

namespace efield {

namespace {

// The script that places the charges (x, y, typed value) after the title screen.
std::string placing(const std::vector<std::array<int, 3>>& charges) {
  std::string script = "key Space\n";
  for (const auto& [x, y, v] : charges)
    script += "click " + std::to_string(x) + " " + std::to_string(y) + "\ntype " + std::to_string(v) + "\nkey Enter\n";
  return script;
}

// Coulomb's field of the program's charges at (x, y), in the units typed: 500 Σ q (p - c) / d³.
std::array<double, 2> fieldOf(double x, double y) {
  double ex = 0, ey = 0;
  for (int i = 1; i <= program.charges.chargeCount; ++i) {
    const Charge& c = program.charges.slots[i];
    const double dx = x - c.x, dy = y - c.y, d = std::sqrt(dx * dx + dy * dy);
    ex += 500 * c.q * dx / (d * d * d);
    ey += 500 * c.q * dy / (d * d * d);
  }
  return {ex, ey};
}

// The root of the field's component along (ux, uy) on the segment from a to b, by bisection.
std::array<double, 2> bisectField(std::array<double, 2> a, std::array<double, 2> b, double ux, double uy) {
  const auto along = [&](std::array<double, 2> p) {
    const auto e = fieldOf(p[0], p[1]);
    return e[0] * ux + e[1] * uy;
  };
  const double signA = along(a);
  for (int i = 0; i < 200; ++i) {
    const std::array<double, 2> mid{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2};
    if ((along(mid) < 0) == (signA < 0)) a = mid; else b = mid;
  }
  return a;
}

struct ZeroCase {
  const char* name;
  std::vector<std::array<int, 3>> charges;
  std::vector<std::array<double, 2>> expected;  // filled by the case's own calculation
};

// The zero points the program finds, each where the independent field vanishes.
void expectZeros(std::vector<std::array<double, 2>> expected) {
  const std::vector<FieldZero>& zeros = currentViewLayers().zeros;
  ASSERT_EQ(zeros.size(), expected.size());
  for (const auto& [x, y] : expected) {
    bool found = false;
    for (const FieldZero& zero : zeros) found = found || (std::fabs(zero.x - x) < 1e-6 && std::fabs(zero.y - y) < 1e-6);
    EXPECT_TRUE(found) << "no zero found at " << x << ", " << y;
  }
}

class ViewsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (int v = 0; v < viewCount; ++v) showView(View(v), false);
  }
};

TEST_F(ViewsTest, TwoEqualChargesHaveTheirZeroHalfway) {
  ASSERT_EQ(runScenario(placing({{200, 280, 5}, {440, 280, 5}})).status, 3);
  showView(View::zeros, true);
  expectZeros({{320, 280}});
}

TEST_F(ViewsTest, OppositeChargesHaveNoZeroBetweenThem) {
  ASSERT_EQ(runScenario(placing({{200, 280, 5}, {440, 280, -5}})).status, 3);
  showView(View::zeros, true);
  // The zero of a pair of unequal opposite charges lies outside, beyond the weaker one;
  // of an equal pair there is none in the plane.
  EXPECT_TRUE(currentViewLayers().zeros.empty());
}

TEST_F(ViewsTest, ASquareOfFourHasItsCentreAndFourSaddles) {
  ASSERT_EQ(runScenario(placing({{260, 220, 5}, {380, 220, 5}, {260, 340, 5}, {380, 340, 5}})).status, 3);
  showView(View::zeros, true);
  // On each axis of symmetry the field along it changes its sign at the saddles between
  // an edge and the centre.
  expectZeros({{320, 280},
               bisectField({262, 280}, {318, 280}, 1, 0),
               bisectField({322, 280}, {378, 280}, 1, 0),
               bisectField({320, 222}, {320, 278}, 0, 1),
               bisectField({320, 282}, {320, 338}, 0, 1)});
}

TEST_F(ViewsTest, ATriangleHasFourZerosSymmetricAboutItsAxis) {
  ASSERT_EQ(runScenario(placing({{320, 180, 5}, {250, 300, 5}, {390, 300, 5}})).status, 3);
  showView(View::zeros, true);
  const std::vector<FieldZero>& zeros = currentViewLayers().zeros;
  ASSERT_EQ(zeros.size(), 4u);
  // Two on the axis x = 320, where the field along it changes sign; two mirrored across it.
  const auto first = bisectField({320, 250}, {320, 270}, 0, 1), second = bisectField({320, 275}, {320, 295}, 0, 1);
  int onAxis = 0;
  for (const FieldZero& zero : zeros) {
    const auto e = fieldOf(zero.x, zero.y);
    EXPECT_LT(std::hypot(e[0], e[1]), 1e-12) << zero.x << ", " << zero.y;
    if (std::fabs(zero.x - 320) < 1e-9) {
      ++onAxis;
      EXPECT_TRUE(std::fabs(zero.y - first[1]) < 1e-6 || std::fabs(zero.y - second[1]) < 1e-6) << zero.y;
      continue;
    }
    bool mirrored = false;
    for (const FieldZero& other : zeros) mirrored = mirrored || (std::fabs(other.x - (640 - zero.x)) < 1e-6 && std::fabs(other.y - zero.y) < 1e-6);
    EXPECT_TRUE(mirrored) << zero.x << ", " << zero.y;
  }
  EXPECT_EQ(onAxis, 2);
}

TEST_F(ViewsTest, ArrowsPointAlongTheFieldAndGrowWithIt) {
  ASSERT_EQ(runScenario(placing({{200, 280, 5}, {440, 280, -3}, {320, 180, 2}})).status, 3);
  showView(View::arrows, true);
  const std::vector<FieldArrow>& arrows = currentViewLayers().arrows;
  // An arrow in every cell of the 40 px grid but those at a marker.
  EXPECT_GT(arrows.size(), 150u);
  for (const FieldArrow& arrow : arrows) {
    const double x = (arrow.tailX + arrow.tipX) / 2, y = (arrow.tailY + arrow.tipY) / 2;
    EXPECT_NEAR(std::fmod(x, 40), 20, 1e-9);
    EXPECT_NEAR(std::fmod(y, 40), 20, 1e-9);
    const auto e = fieldOf(x, y);
    const double strength = std::hypot(e[0], e[1]), length = std::hypot(arrow.tipX - arrow.tailX, arrow.tipY - arrow.tailY);
    EXPECT_NEAR(arrow.strength / strength, 1, 1e-9);
    EXPECT_NEAR((arrow.tipX - arrow.tailX) / length, e[0] / strength, 1e-9);
    EXPECT_NEAR((arrow.tipY - arrow.tailY) / length, e[1] / strength, 1e-9);
  }
  // The length grows with the logarithm of the strength, from a quarter of the longest.
  for (const FieldArrow& a : arrows)
    for (const FieldArrow& b : arrows) {
      const double lengthA = std::hypot(a.tipX - a.tailX, a.tipY - a.tailY), lengthB = std::hypot(b.tipX - b.tailX, b.tipY - b.tailY);
      if (a.strength > b.strength) {
        EXPECT_GE(lengthA, lengthB - 1e-9);
      }
      EXPECT_GE(lengthA, 32 * 0.25 - 1e-9);
      EXPECT_LE(lengthA, 32 + 1e-9);
    }
}

TEST_F(ViewsTest, TheMapShowsTheBandOfEachPixelsPotential) {
  ASSERT_EQ(runScenario(placing({{200, 280, 5}, {440, 280, -3}})).status, 3);
  showView(View::map, true);
  const ViewLayers& layers = currentViewLayers();
  // The bands in the units typed, written out here on their own.
  const auto bandOf = [](double u) { return u < -10 ? 3 : u < -2 ? 9 : u < 0 ? 1 : u < 2 ? 4 : u < 10 ? 12 : 14; };
  int checked = 0, zeroLine = 0;
  for (int y = workAreaTop; y < screenHeight; y += 7)
    for (int x = 0; x < screenWidth; x += 5) {
      double u = 0;
      for (int i = 1; i <= program.charges.chargeCount; ++i) {
        const Charge& c = program.charges.slots[i];
        u += 500 * c.q / std::hypot(c.x - x + 0.000001, c.y - y + 0.000001);
      }
      const int color = layers.map[size_t(y) * screenWidth + x];
      if (color == zeroPotentialColor) {
        ++zeroLine;
        EXPECT_LT(std::fabs(u), 0.05) << x << ", " << y;  // one pixel from a change of sign
        continue;
      }
      EXPECT_EQ(color, bandOf(u)) << x << ", " << y << ": " << u;
      ++checked;
    }
  EXPECT_GT(checked, 5000);
  // Above the work area there is no map.
  EXPECT_EQ(layers.map[size_t(workAreaTop - 1) * screenWidth + 10], noMapColor);
  // Somewhere on the way from the positive charge to the negative one the potential passes 0.
  bool marked = false;
  for (int x = 200; x <= 440; ++x) marked = marked || layers.map[size_t(280) * screenWidth + x] == zeroPotentialColor;
  EXPECT_TRUE(marked);
  EXPECT_GT(zeroLine, 0);
}

TEST_F(ViewsTest, TheKernelsGiveWhatThePlainLoopsGive) {
  ASSERT_EQ(runScenario(placing({{200, 280, 5}, {440, 280, -3}, {320, 180, 2}, {330, 400, 7}})).status, 3);
  ViewLayers plain, lanes;
  computeMap(plain, program.charges, nullptr);
  computeArrows(plain, program.charges, program.settings, nullptr);
  computeZeros(plain, program.charges, nullptr);
  computeMap(lanes, program.charges, fastestPotentialKernel());
  computeArrows(lanes, program.charges, program.settings, fastestPullKernel());
  computeZeros(lanes, program.charges, fastestPullKernel());
  EXPECT_EQ(plain.map, lanes.map);
  ASSERT_EQ(plain.arrows.size(), lanes.arrows.size());
  for (size_t i = 0; i < plain.arrows.size(); ++i) {
    EXPECT_NEAR(plain.arrows[i].tipX, lanes.arrows[i].tipX, 1e-9);
    EXPECT_NEAR(plain.arrows[i].tipY, lanes.arrows[i].tipY, 1e-9);
  }
  ASSERT_EQ(plain.zeros.size(), lanes.zeros.size());
  for (size_t i = 0; i < plain.zeros.size(); ++i) EXPECT_NEAR(plain.zeros[i].x, lanes.zeros[i].x, 1e-9);
}

// The views never touch the surface: with them on, the frame differs from it; taken away,
// the frame is the surface again to the last pixel, and the surface is as it was.
TEST_F(ViewsTest, TakingTheViewsAwayGivesTheProgramsPictureExactly) {
  ASSERT_EQ(runScenario(placing({{200, 280, 5}, {440, 280, 3}}) + "click 165 30\n").status, 3);
  static Surface before;
  before = surface;
  static Frame frame;
  for (int v = 0; v < viewCount; ++v) {
    showView(View(v), true);
    renderFrame(frame);
    // The live lines of the charges are the lines the run has drawn, pixel for pixel.
    if (View(v) == View::lines) {
      EXPECT_EQ(std::memcmp(frame.pixels, surface.pixels, sizeof surface.pixels), 0) << nameOfView(View(v));
    } else {
      EXPECT_NE(std::memcmp(frame.pixels, surface.pixels, sizeof surface.pixels), 0) << nameOfView(View(v));
    }
    showView(View(v), false);
    renderFrame(frame);
    EXPECT_EQ(std::memcmp(frame.pixels, surface.pixels, sizeof surface.pixels), 0) << nameOfView(View(v));
  }
  EXPECT_EQ(std::memcmp(before.pixels, surface.pixels, sizeof surface.pixels), 0);
}

// The live field lines are the lines a field-line run draws, to the pixel: shown before the
// run, the frame is the screen the run then draws; and they follow a charge in the hand.
struct LiveLinesCase {
  const char* name;
  std::vector<std::array<int, 3>> charges;
};
TEST_F(ViewsTest, LiveLinesAreTheRunsLines) {
  const LiveLinesCase cases[] = {
      {"one", {{320, 280, 5}}},
      {"opposite pair", {{200, 280, 5}, {440, 280, -3}}},
      {"all negative", {{200, 200, -5}, {440, 380, -30}}},
      {"five", {{100, 150, 5}, {540, 150, -5}, {320, 280, 20}, {100, 420, -7}, {540, 420, 9}}},
  };
  static Frame live;
  for (const LiveLinesCase& c : cases) {
    ASSERT_EQ(runScenario(placing(c.charges) + "view lines on\n").status, 3) << c.name;
    renderFrame(live);
    EXPECT_NE(std::memcmp(live.pixels, surface.pixels, sizeof surface.pixels), 0) << c.name;
    ASSERT_EQ(runScenario(placing(c.charges) + "click 165 30\n").status, 3) << c.name;
    EXPECT_EQ(std::memcmp(live.pixels, surface.pixels, sizeof surface.pixels), 0) << c.name;
  }
}

// While a charge is held the frame shows the work area and the views as they will be once
// it is put down there; the program's screen stays as it is until then.
TEST_F(ViewsTest, AChargeInTheHandShowsWhereItGoes) {
  const std::string twoCharges = placing({{200, 280, 5}, {440, 280, -3}});
  ASSERT_EQ(runScenario(twoCharges + "view lines on\nview map on\nmove 200 280 300 200\n").status, 3);
  static Frame putDown;
  renderFrame(putDown);
  ASSERT_EQ(runScenario(twoCharges + "view lines on\nview map on\nmoving on\n").status, 3);
  static Surface before;
  before = surface;
  ASSERT_TRUE(holdChargeAt(201, 281));
  moveHeldCharge(300, 200, false);
  static Frame held;
  renderFrame(held);
  releaseHeldCharge();
  EXPECT_EQ(std::memcmp(before.pixels, surface.pixels, sizeof surface.pixels), 0);
  int differing = 0;
  for (int y = workAreaTop; y < screenHeight; ++y) differing += std::memcmp(held.pixels[y], putDown.pixels[y], screenWidth) != 0;
  EXPECT_EQ(differing, 0) << "rows of the work area differ";
}

// The views follow the charges: a charge placed after the views were worked out moves the
// zero of the pair off the middle.
TEST_F(ViewsTest, TheViewsFollowTheCharges) {
  ASSERT_EQ(runScenario(placing({{200, 280, 5}, {440, 280, 5}}) + "view zeros on\nclick 320 400\ntype 5\nkey Enter\n").status, 3);
  const std::vector<FieldZero>& zeros = currentViewLayers().zeros;
  ASSERT_FALSE(zeros.empty());
  for (const FieldZero& zero : zeros) {
    EXPECT_FALSE(std::fabs(zero.x - 320) < 1e-6 && std::fabs(zero.y - 280) < 1e-6);
    const auto e = fieldOf(zero.x, zero.y);
    EXPECT_LT(std::hypot(e[0], e[1]), 1e-12);
  }
}

// On a zero point shown, the probe tells the point's own position and potential; with the
// zero points not shown, what it tells of any pixel.
TEST_F(ViewsTest, TheProbeTellsOfAZeroPointUnderThePointer) {
  ASSERT_EQ(runScenario(placing({{200, 280, 10}, {440, 280, 10}}), Language::english).status, 3);
  const std::string pixel = describePoint(322, 281);
  EXPECT_EQ(pixel.rfind("x 322  y 281", 0), 0u) << pixel;
  showView(View::zeros, true);
  // Each charge typed 10 gives 500 · 1 / 120 there, shown to three digits as every reading.
  EXPECT_EQ(describePoint(322, 281), "zero of the field: x 320.00  y 280.00   φ = 8.33   E = 0");
  EXPECT_EQ(describePoint(324, 284), describePoint(316, 276));  // within 4 px each way
  EXPECT_EQ(describePoint(325, 280).rfind("x 325", 0), 0u);
}

// Without charges there is nothing to show: no band, no arrow, no zero point.
TEST_F(ViewsTest, NoChargesShowNothing) {
  ASSERT_EQ(runScenario("key Space\nview map on\nview arrows on\nview zeros on\n").status, 3);
  static Frame frame;
  renderFrame(frame);
  EXPECT_EQ(std::memcmp(frame.pixels, surface.pixels, sizeof surface.pixels), 0);
}

// A dialog's panel covers the work area: the views step aside until it is drawn again.
TEST_F(ViewsTest, ADialogHidesTheViews) {
  ASSERT_EQ(runScenario(placing({{200, 280, 5}}) + "view map on\nclick 480 30\n").status, 3);
  static Frame frame;
  renderFrame(frame);
  EXPECT_EQ(std::memcmp(frame.pixels, surface.pixels, sizeof surface.pixels), 0);
}

}  // namespace

}  // namespace efield
