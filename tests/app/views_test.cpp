// The views of the field against a calculation of their own: the arrows' directions and
// strengths, the map's band of sample pixels, the zero points of arrangements whose zeros
// are known, the same layers from the kernels and from the plain loops, and the screen
// exactly as the program drew it once a view is taken away again.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/probe.h"
#include "app/views.h"
#include "fieldlines/fieldkernels.h"
#include "model/layout.h"
#include "model/state.h"
#include "platform/display.h"
#include "platform/fonts.h"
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
  // The length grows with the logarithm of the strength, from a quarter of the longest, but
  // where an arrow stops short of a marker: those 24 px or nearer a charge (half the
  // longest arrow and a marker with the gap an arrow keeps) are left out here.
  const auto clearOfCharges = [](const FieldArrow& arrow) {
    for (int i = 1; i <= program.charges.chargeCount; ++i) {
      const Charge& c = program.charges.slots[i];
      if (std::hypot((arrow.tailX + arrow.tipX) / 2 - c.x, (arrow.tailY + arrow.tipY) / 2 - c.y) <= 24) return false;
    }
    return true;
  };
  std::vector<FieldArrow> clear;
  std::copy_if(arrows.begin(), arrows.end(), std::back_inserter(clear), clearOfCharges);
  EXPECT_GT(clear.size(), 150u);
  for (const FieldArrow& a : clear)
    for (const FieldArrow& b : clear) {
      const double lengthA = std::hypot(a.tipX - a.tailX, a.tipY - a.tailY), lengthB = std::hypot(b.tipX - b.tailX, b.tipY - b.tailY);
      if (a.strength > b.strength) {
        EXPECT_GE(lengthA, lengthB - 1e-9);
      }
      EXPECT_GE(lengthA, 32 * 0.25 - 1e-9);
      EXPECT_LE(lengthA, 32 + 1e-9);
    }
}

// No arrow runs through a marker, where its tail would lie on the far side of the charge,
// in which the field points the other way: on arrangements of charges at and near the
// cells' centres, each shaft passes the markers more than a pixel clear.
TEST_F(ViewsTest, NoArrowRunsThroughAMarker) {
  const std::vector<std::vector<std::array<int, 3>>> arrangements = {
      {{200, 280, 5}, {440, 280, -3}, {320, 180, 2}},
      {{300, 300, 50}, {340, 300, -50}},
      {{100, 100, -99}, {420, 140, 99}, {440, 160, 40}, {610, 460, -7}},
      {{225, 265, 20}, {255, 285, -20}, {330, 300, 9}, {500, 430, -60}, {60, 420, 33}},
  };
  for (const auto& arrangement : arrangements) {
    ASSERT_EQ(runScenario(placing(arrangement)).status, 3);
    showView(View::arrows, true);
    const int radius = program.settings.chargeRadius;
    int shown = 0;
    for (const FieldArrow& arrow : currentViewLayers().arrows) {
      ++shown;
      const double sx = arrow.tipX - arrow.tailX, sy = arrow.tipY - arrow.tailY, length2 = sx * sx + sy * sy;
      for (int i = 1; i <= program.charges.chargeCount; ++i) {
        const Charge& c = program.charges.slots[i];
        const double t = std::clamp(((c.x - arrow.tailX) * sx + (c.y - arrow.tailY) * sy) / length2, 0.0, 1.0);
        const double distance = std::hypot(arrow.tailX + t * sx - c.x, arrow.tailY + t * sy - c.y);
        EXPECT_GT(distance, radius + 1) << "the arrow from " << arrow.tailX << ", " << arrow.tailY << " to " << arrow.tipX
                                        << ", " << arrow.tipY << " crosses the marker at " << c.x << ", " << c.y;
      }
    }
    EXPECT_GT(shown, 150);
    showView(View::arrows, false);
  }
}

// A dipole's arrows are long in its strong middle and short on its weak far side: the
// lengths run over the screen's own range of strengths. Over the map (here all of one
// of a single +99 and of the dipole), every arrow's pixel but those under the map's legend has
// only its own colour and its rim's around it, white against black.
TEST_F(ViewsTest, ArrowsSpanTheScreensStrengthsAndStandOutOnEveryColour) {
  ASSERT_EQ(runScenario(placing({{280, 280, 50}, {360, 280, -50}})).status, 3);
  showView(View::arrows, true);
  double shortest = INFINITY, longest = 0;
  for (const FieldArrow& arrow : currentViewLayers().arrows) {
    const double length = std::hypot(arrow.tipX - arrow.tailX, arrow.tipY - arrow.tailY);
    shortest = std::min(shortest, length);
    longest = std::max(longest, length);
  }
  EXPECT_NEAR(longest, 32, 1e-9);
  EXPECT_LT(shortest, 32 * 0.3);
  for (const auto& arrangement : {std::vector<std::array<int, 3>>{{320, 280, 99}}, {{280, 280, 50}, {360, 280, -50}}}) {
    ASSERT_EQ(runScenario(placing(arrangement)).status, 3);
    showView(View::arrows, true);
    showView(View::map, true);
    static Frame frame;
    renderFrame(frame);
    int rimmed = 0, arrowPixels = 0;
    const Rect& legend = currentViewLayers().legend.box;
    for (const ViewPixel& pixel : currentViewLayers().arrowPixels) {
      // The map's legend lies over the arrows.
      if (pixel.x >= legend.x1 - 1 && pixel.x <= legend.x2 + 1 && pixel.y >= legend.y1 - 1 && pixel.y <= legend.y2 + 1) continue;
      ++arrowPixels;
      ASSERT_EQ(frame.pixels[pixel.y][pixel.x], 15);
      bool clean = true;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int x = pixel.x + dx, y = pixel.y + dy;
          if (x >= 0 && x < screenWidth && y >= workAreaTop && y < screenHeight)
            clean = clean && (frame.pixels[y][x] == 15 || frame.pixels[y][x] == 0);
        }
      rimmed += clean;
    }
    EXPECT_EQ(rimmed, arrowPixels);
    EXPECT_GT(arrowPixels, 1000);
    showView(View::map, false);
    showView(View::arrows, false);
  }
}

// The zero line of a dipole whose charges sit on the grid's nodes runs along a grid line:
// it is shown over it, not hidden under it.
TEST_F(ViewsTest, TheZeroLineLiesOverTheGrid) {
  ASSERT_EQ(runScenario(placing({{280, 280, 50}, {360, 280, -50}})).status, 3);
  showView(View::map, true);
  static Frame frame;
  renderFrame(frame);
  int zeroLine = 0, rows = 0;
  for (int y = workAreaTop + 1; y < screenHeight; ++y, ++rows) zeroLine += frame.pixels[y][320] == zeroPotentialColor;
  EXPECT_GT(zeroLine, rows * 9 / 10) << "of " << rows << " rows of the grid line at x 320";
}

// The potential at (x, y) in the units typed, by Coulomb's sum: 500 Σ q / d.
double potentialOf(double x, double y) {
  double u = 0;
  for (int i = 1; i <= program.charges.chargeCount; ++i) {
    const Charge& c = program.charges.slots[i];
    u += 500 * c.q / std::hypot(c.x - x + 0.000001, c.y - y + 0.000001);
  }
  return u;
}

// The arrangements the map is looked at on: charges of one sign alone, in pairs and in
// threes, a dipole beside a small charge, twenty charges at random, and two that cancel on
// one pixel.
struct MapCase {
  const char* name;
  std::vector<std::array<int, 3>> charges;
};
std::vector<MapCase> mapCases() {
  std::vector<MapCase> cases = {
      {"OnePositive", {{320, 280, 99}}},
      {"AnEqualPair", {{220, 280, 50}, {420, 280, 50}}},
      {"ThreePositive", {{200, 200, 50}, {440, 200, 50}, {320, 400, 50}}},
      {"ADipoleAndASmallCharge", {{280, 280, 50}, {360, 280, -50}, {480, 150, 20}}},
      {"TwentyAtRandom", {}},
  };
  unsigned seed = 12345;
  const auto next = [&](int n) { return int((seed = seed * 1103515245u + 12345u) >> 16) % n; };
  for (int i = 0; i < 20; ++i) cases[4].charges.push_back({10 + next(620), 95 + next(375), next(199) - 99 ? next(199) - 99 : 7});
  return cases;
}

// The map's shades on the scale of the charges on the screen: the largest |φ| of the pixels
// 10 px or more from every charge at the top shade, symmetric and logarithmic over three
// decades, worked out here on their own; the zero line where the sign changes; no shade over
// a large part of the work area, whatever the charges (the bands at fixed potentials painted
// the whole work area one colour for a single +99).
TEST_F(ViewsTest, TheMapShowsEachPixelsPotentialOnTheScaleOfItsCharges) {
  for (const MapCase& c : mapCases()) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(runScenario(placing(c.charges)).status, 3);
    showView(View::map, true);
    const ViewLayers& layers = currentViewLayers();
    double largest = 0;
    for (int y = workAreaTop; y < screenHeight; ++y)
      for (int x = 0; x < screenWidth; ++x) {
        bool clear = true;
        for (int i = 1; i <= program.charges.chargeCount; ++i)
          clear = clear && std::hypot(program.charges.slots[i].x - x, program.charges.slots[i].y - y) >= 10;
        if (clear) largest = std::max(largest, std::fabs(potentialOf(x, y)));
      }
    EXPECT_NEAR(layers.mapLargest / largest, 1, 1e-6);
    const auto shadeStep = [&](double u) {
      const double floor = largest / 1000, share = std::min(1.0, std::log1p(std::fabs(u) / floor) / std::log1p(1000.0));
      return std::max(1.0, std::round(119 * share)) * (u < 0 ? -1 : 1);
    };
    std::vector<int> area(256);
    int pixels = 0;
    for (int y = workAreaTop; y < screenHeight; ++y)
      for (int x = 0; x < screenWidth; ++x) {
        const int shade = layers.map[size_t(y) * screenWidth + x];
        ++area[size_t(shade)];
        ++pixels;
        const double u = potentialOf(x, y);
        if (shade == zeroPotentialColor) {
          // The sign changes towards the right or below.
          const double right = potentialOf(x + 1, y), below = potentialOf(x, y + 1);
          EXPECT_TRUE((u < 0) != (right < 0) || (u < 0) != (below < 0) || std::fabs(u) < 1e-6) << x << ", " << y;
          continue;
        }
        ASSERT_GE(shade, firstShade) << x << ", " << y;
        ASSERT_LT(shade, firstShade + shadeCount) << x << ", " << y;
        if ((y * screenWidth + x) % 7 == 0) {
          EXPECT_NEAR(shade - neutralShade, shadeStep(u), 1) << x << ", " << y << ": " << u;
        }
      }
    for (int shade = 0; shade < 256; ++shade) EXPECT_LT(area[size_t(shade)], pixels / 4) << "shade " << shade;
    // Above the work area there is no map.
    EXPECT_EQ(layers.map[size_t(workAreaTop - 1) * screenWidth + 10], noMapColor);
    showView(View::map, false);
  }
}

// Exactly 0 is neither sign: +50 and -50 typed on one pixel leave the whole work area the
// neutral shade, with no zero line and a legend marked at 0 alone; the least potential of
// either sign has a shade of its own side.
TEST_F(ViewsTest, APotentialOfZeroIsNeitherSign) {
  ASSERT_EQ(runScenario(placing({{300, 300, 50}, {300, 300, -50}})).status, 3);
  showView(View::map, true);
  const ViewLayers& layers = currentViewLayers();
  for (int y = workAreaTop; y < screenHeight; ++y)
    for (int x = 0; x < screenWidth; ++x) ASSERT_EQ(layers.map[size_t(y) * screenWidth + x], neutralShade) << x << ", " << y;
  ASSERT_EQ(layers.legend.marks.size(), 1u);
  EXPECT_EQ(layers.legend.marks[0].text, "0");
  struct ShadeCase {
    double potential;
    int shade;
  };
  for (const ShadeCase& c : {ShadeCase{0, neutralShade}, ShadeCase{1e-12, neutralShade + 1}, ShadeCase{-1e-12, neutralShade - 1},
                             ShadeCase{100, firstShade + shadeCount - 1}, ShadeCase{-100, firstShade}, ShadeCase{1e6, firstShade + shadeCount - 1},
                             ShadeCase{-1e6, firstShade}, ShadeCase{0.1, neutralShade + 12}, ShadeCase{-1, neutralShade - 41}})
    EXPECT_EQ(shadeOf(c.potential, 100), c.shade) << c.potential;
}

// The legend: in the corner of the work area farthest from the charges, a bar of every shade
// from the most negative to the most positive, marked at the largest potential of either
// sign, at a hundredth of it and at 0, each mark where the bar shows its shade; in the frame
// with its frame, its bar and its texts in the screen's font.
TEST_F(ViewsTest, TheLegendMarksTheScaleAwayFromTheCharges) {
  struct LegendCase {
    const char* name;
    std::vector<std::array<int, 3>> charges;
    int x1, y1;  // the corner the legend takes
  };
  const LegendCase cases[] = {
      {"ChargesTopLeft", {{100, 150, 30}, {150, 120, -20}}, 372, 448},
      {"AChargeBottomRight", {{560, 440, 30}}, 4, 85},
      {"ChargesAlongTheBottom", {{100, 440, 30}, {540, 440, -30}}, 372, 85},
      {"ChargesOnTheRight", {{500, 450, 30}, {600, 100, -30}, {90, 460, 5}}, 4, 85},
  };
  for (const LegendCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(runScenario(placing(c.charges)).status, 3);
    showView(View::map, true);
    const MapLegend& legend = currentViewLayers().legend;
    EXPECT_EQ(legend.box.x1, c.x1);
    EXPECT_EQ(legend.box.y1, c.y1);
    const double largest = currentViewLayers().mapLargest;
    ASSERT_EQ(legend.marks.size(), 5u);
    const double expected[] = {-largest, -largest / 100, 0, largest / 100, largest};
    for (size_t i = 0; i < 5; ++i) {
      const LegendMark& mark = legend.marks[i];
      EXPECT_NEAR(mark.potential, expected[i], std::fabs(expected[i]) * 0.05) << mark.text;  // two digits
      EXPECT_EQ(std::strtod(mark.text.c_str(), nullptr), mark.potential);
      EXPECT_EQ(legendShadeAt(mark.offset), shadeOf(mark.potential, largest)) << mark.text;
      if (i > 0) {
        EXPECT_GE(mark.textLeft, legend.marks[i - 1].textLeft + 8 * int(legend.marks[i - 1].text.size())) << mark.text;
      }
    }
    for (int offset = 1; offset < mapLegendBar; ++offset) EXPECT_GE(legendShadeAt(offset), legendShadeAt(offset - 1));
    EXPECT_EQ(legendShadeAt(0), firstShade);
    EXPECT_EQ(legendShadeAt(mapLegendBar - 1), firstShade + shadeCount - 1);
    static Frame frame;
    renderFrame(frame);
    const Rect& box = legend.box;
    for (int x = box.x1; x <= box.x2; ++x) EXPECT_EQ(frame.pixels[box.y1][x] + frame.pixels[box.y2][x], 30) << x;
    for (int offset = 0; offset < mapLegendBar; ++offset)
      EXPECT_EQ(frame.pixels[box.y1 + mapLegendBarTop + 5][box.x1 + mapLegendBarLeft + offset], legendShadeAt(offset));
    const LegendMark& last = legend.marks.back();
    for (int row = 0; row < 8; ++row)
      for (int bit = 0; bit < 8; ++bit)
        EXPECT_EQ(frame.pixels[box.y1 + mapLegendTextTop + row][box.x1 + last.textLeft + bit],
                  font8x8[uint8_t(last.text[0])][row] & (0x80 >> bit) ? 15 : 0);
    showView(View::map, false);
  }
}

// The contrast of two colours by their relative luminance, as the figures of the Web's
// accessibility guidelines give them: black on white, grey on white, the light cyan of the
// field lines on black, the map's darkest red on black, in either order.
TEST_F(ViewsTest, ContrastsAreTheLuminanceRatios) {
  struct ContrastCase {
    uint8_t a, b;
    double ratio;
  };
  for (const ContrastCase& c : {ContrastCase{0, 15, 21.0}, ContrastCase{15, 7, 2.3231}, ContrastCase{0, 8, 2.8168},
                                ContrastCase{11, 0, 17.1343}, ContrastCase{1, 15, 13.2873},
                                ContrastCase{0, uint8_t(firstShade + shadeCount - 1), 3.0585}}) {
    EXPECT_NEAR(contrastOf(c.a, c.b), c.ratio, 1e-4) << int(c.a) << " on " << int(c.b);
    EXPECT_NEAR(contrastOf(c.b, c.a), c.ratio, 1e-4) << int(c.b) << " on " << int(c.a);
  }
}

// Over the map the program's field lines, equipotentials, markers and values, the arrows
// and the zero line stand out from what lies beside them by 3 : 1 at the least: each pixel
// of them against each of its neighbours that is the map's or a rim's, but for the rim
// pixels between a light and a dark drawing (where a field line leaves a marker), which
// can set off only one of them.
TEST_F(ViewsTest, EverythingOverTheMapStandsOutByThreeToOne) {
  for (const MapCase& c : mapCases()) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(runScenario(placing(c.charges) + "click 165 30\nclick 270 30\ntype 5\nkey Enter\n").status, 3);
    for (const View v : {View::map, View::arrows, View::zeros}) showView(v, true);
    static Frame frame;
    renderFrame(frame);
    const ViewLayers& layers = currentViewLayers();
    const size_t size = size_t(screenWidth) * screenHeight;
    // What the views put over everything: the arrows, their rims, the zero points, the legend.
    std::vector<bool> arrow(size), covered(size), over(size);
    for (const ViewPixel& p : layers.arrowPixels) {
      arrow[size_t(p.y) * screenWidth + p.x] = true;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) covered[size_t(p.y + dy) * screenWidth + p.x + dx] = true;
    }
    for (const ViewPixel& p : layers.zeroPixels) covered[size_t(p.y) * screenWidth + p.x] = true;
    const Rect& box = layers.legend.box;
    for (int y = box.y1; y <= box.y2; ++y)
      for (int x = box.x1; x <= box.x2; ++x) covered[size_t(y) * screenWidth + x] = true;
    // What lies over the arrows: the zero points and the legend.
    for (const ViewPixel& p : layers.zeroPixels) over[size_t(p.y) * screenWidth + p.x] = true;
    for (int y = box.y1; y <= box.y2; ++y)
      for (int x = box.x1; x <= box.x2; ++x) over[size_t(y) * screenWidth + x] = true;
    const uint8_t background = uint8_t(program.settings.backgroundColor), grid = uint8_t(program.settings.gridColor);
    // Whether a pixel of the map lies beside drawings of which some are set off by black, some
    // by white: where a light line meets a dark marker, its rim can set off only one.
    const auto between = [&](int x, int y) {
      bool black = false, white = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const uint8_t c = surface.pixels[y + dy][x + dx];
          if (c == background || c == grid) continue;
          (contrastOf(c, 0) >= contrastOf(c, 15) ? black : white) = true;
        }
      return black && white;
    };
    int junctions = 0;
    struct Least {
      const char* what;
      double contrast = INFINITY;
      int pixels = 0;
    } drawings{"lines, markers and values"}, arrows{"arrows"}, zeroLine{"zero line"};
    const auto measure = [&](Least& least, int x, int y, auto beside) {
      ++least.pixels;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (beside(x + dx, y + dy)) least.contrast = std::min(least.contrast, contrastOf(frame.pixels[y][x], frame.pixels[y + dy][x + dx]));
    };
    for (int y = workAreaTop + 1; y < screenHeight - 1; ++y)
      for (int x = 1; x < screenWidth - 1; ++x) {
        const size_t at = size_t(y) * screenWidth + x;
        const uint8_t drawn = surface.pixels[y][x];
        if (drawn != background && drawn != grid && !covered[at])
          measure(drawings, x, y, [&](int bx, int by) {
            if (surface.pixels[by][bx] != background || covered[size_t(by) * screenWidth + bx]) return false;
            if (!between(bx, by)) return true;
            ++junctions;
            return false;
          });
        else if (arrow[at] && frame.pixels[y][x] == 15)
          measure(arrows, x, y, [&](int bx, int by) { return !arrow[size_t(by) * screenWidth + bx] && !over[size_t(by) * screenWidth + bx]; });
        else if (layers.map[at] == zeroPotentialColor && !covered[at] && frame.pixels[y][x] == zeroPotentialColor)
          measure(zeroLine, x, y, [&](int bx, int by) { return frame.pixels[by][bx] >= firstShade && !covered[size_t(by) * screenWidth + bx]; });
      }
    std::printf("%s: %d neighbours of a drawing left out as rims between a light and a dark drawing\n", c.name, junctions);
    for (const Least* least : {&drawings, &arrows, &zeroLine}) {
      std::printf("%s, %s: %d pixels, the least contrast %.2f : 1\n", c.name, least->what, least->pixels, least->contrast);
      EXPECT_GE(least->contrast, 3.0) << least->what;
    }
    EXPECT_GT(drawings.pixels, 100);
    EXPECT_GT(arrows.pixels, 1000);
    for (const View v : {View::map, View::arrows, View::zeros}) showView(v, false);
  }
}

// The shades read the same to those who cannot tell red from green: simulated for
// protanopia and deuteranopia (the full-strength matrices of Machado, Oliveira and
// Fernandes, 2009, on linear light), as for normal sight, each side's lightness falls
// from the neutral middle to its end, so size reads on both; a potential and its opposite
// differ by a CIE76 ΔE of 7 or more from the tenth shade out; and no neighbouring shades
// differ by more than 2, so the map shows no bands.
TEST_F(ViewsTest, TheShadesTellSignAndSizeApartWithoutRedAndGreen) {
  using Matrix = std::array<std::array<double, 3>, 3>;
  struct Sight {
    const char* name;
    Matrix m;
  };
  const Sight sights[] = {
      {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
      {"protanopia", {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
      {"deuteranopia", {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
  };
  const auto labOf = [](uint32_t rgb, const Matrix& m) {
    double linear[3], seen[3];
    for (int i = 0; i < 3; ++i) {
      const double v = (rgb >> (16 - 8 * i) & 0xFF) / 255.0;
      linear[i] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    }
    for (int i = 0; i < 3; ++i) seen[i] = std::clamp(m[i][0] * linear[0] + m[i][1] * linear[1] + m[i][2] * linear[2], 0.0, 1.0);
    const double xyz[3] = {(0.4124 * seen[0] + 0.3576 * seen[1] + 0.1805 * seen[2]) / 0.95047,
                           0.2126 * seen[0] + 0.7152 * seen[1] + 0.0722 * seen[2],
                           (0.0193 * seen[0] + 0.1192 * seen[1] + 0.9505 * seen[2]) / 1.08883};
    double f[3];
    for (int i = 0; i < 3; ++i) f[i] = xyz[i] > 216.0 / 24389 ? std::cbrt(xyz[i]) : (24389.0 / 27 * xyz[i] + 16) / 116;
    return std::array<double, 3>{116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])};
  };
  const auto distance = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
  };
  const int half = shadeCount / 2;
  for (const Sight& sight : sights) {
    SCOPED_TRACE(sight.name);
    std::vector<std::array<double, 3>> lab;
    for (int k = 0; k < shadeCount; ++k) lab.push_back(labOf(frameRgb[size_t(firstShade + k)], sight.m));
    double apart = INFINITY, step = 0;
    for (int k = 1; k <= half; ++k) {
      EXPECT_LT(lab[size_t(half + k)][0], lab[size_t(half + k - 1)][0]) << k;
      EXPECT_LT(lab[size_t(half - k)][0], lab[size_t(half - k + 1)][0]) << -k;
      if (k >= 12) apart = std::min(apart, distance(lab[size_t(half + k)], lab[size_t(half - k)]));
    }
    for (int k = 1; k < shadeCount; ++k) step = std::max(step, distance(lab[size_t(k)], lab[size_t(k - 1)]));
    EXPECT_GE(apart, 7.0);
    EXPECT_LE(step, 2.0);
    std::printf("%s: opposite shades at least %.1f apart, neighbours at most %.2f\n", sight.name, apart, step);
  }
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
