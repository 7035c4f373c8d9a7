// The graphics screen: grid, charge markers and values, the two states of the Exit button.
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/mousedriver.h"
#include "pixels.h"
#include "scenario.h"
#include "model/state.h"
#include "ui/screen.h"

namespace efield {

namespace {

// Run body on a fresh graphics screen with no script input.
void runOnScreen(const std::function<void()>& body) {
  // With an empty script no clicks arrive, so body has to return by itself, and -1 is the status
  // of such a run. A failure here is reported but does not stop the calling test.
  const ScenarioResult result = runScripted("", body);
  EXPECT_EQ(result.status, -1) << result.message;
}

// Put a charge into the next slot of the table.
void addCharge(int x, int y, double q) {
  // The count goes up before it is used as an index, so the first charge of an empty table lands
  // in slot 1 and slot 0 stays untouched. The count is thus also the index of the last charge.
  ++program.charges.chargeCount;
  program.charges.slots[program.charges.chargeCount] = Charge{static_cast<int16_t>(x), static_cast<int16_t>(y), q};
}

// Both lists must be in rising order, because the test collects the lines by scanning upwards and
// compares whole vectors.
struct GridCase {
  int columns;
  std::vector<int> verticals;    // x of the vertical lines
  std::vector<int> horizontals;  // y of the horizontal lines
};
// googletest finds this overload by argument type and uses it to name the case in failure
// messages; without it the struct would be printed as raw bytes.
void PrintTo(const GridCase& c, std::ostream* out) { *out << c.columns << " columns"; }

// Values from first to last in steps of step.
std::vector<int> stepped(int first, int last, int step) {
  // Both ends are included when last is a whole number of steps from first. The step must be
  // positive, or the loop would not end.
  std::vector<int> values;
  for (int v = first; v <= last; v += step) values.push_back(v);
  return values;
}

class Grid : public ::testing::TestWithParam<GridCase> {};

TEST_P(Grid, LinesLieOnMultiplesOfTheStepBelowTheSeparator) {
  runOnScreen([] {
    program.settings.gridColumns = static_cast<int16_t>(GetParam().columns);
    program.settings.gridColor = 14;
    drawGrid();
    // Rows and columns that no line of the other direction crosses.
    std::vector<int> verticals, horizontals;
    // A vertical line has to fill both bottom rows, so a single horizontal line there could not
    // pass for a set of verticals.
    for (int x = 0; x < screenWidth; ++x)
      if (getpixel(x, 479) == 14 && getpixel(x, 478) == 14) verticals.push_back(x);
    // The scan takes in the rows above the separator too, so a horizontal line drawn in the strip
    // would appear as an extra entry and fail the comparison.
    for (int y = 0; y < screenHeight; ++y)
      if (getpixel(1, y) == 14) horizontals.push_back(y);
    EXPECT_EQ(verticals, GetParam().verticals);
    EXPECT_EQ(horizontals, GetParam().horizontals);
    for (int x : GetParam().verticals) {
      EXPECT_EQ(getpixel(x, 81), 14) << "vertical at " << x << " starts at the work area";
      EXPECT_EQ(getpixel(x, 80), 0) << "vertical at " << x << " stays off the separator";
    }
  });
}

// For 28 columns the step is 23. The third multiple, 69, lies above the separator at 80, so the
// horizontals begin at 92; they end at 460, since 483 is past the bottom row. With 8 columns the
// multiple 80 is the separator itself, so the first horizontal is 160.
INSTANTIATE_TEST_SUITE_P(Columns, Grid,
                         ::testing::Values(GridCase{8, stepped(80, 560, 80), {160, 240, 320, 400}},
                                           GridCase{16, stepped(40, 600, 40), stepped(120, 440, 40)},
                                           GridCase{28, stepped(23, 621, 23), stepped(92, 460, 23)},
                                           GridCase{5, {128, 256, 384, 512}, {128, 256, 384}}),
                         [](const auto& info) { return std::to_string(info.param.columns); });

// Pixels of colour outside the square of radius around (cx, cy), within 40 pixels of it.
int colorAround(int cx, int cy, int radius, int color) {
  // Being too far away in one direction is enough to count. With radius 4 the 9 by 9 square on the
  // centre is skipped, which leaves out the disc but not the part of the value text that sticks
  // out of it.
  int count = 0;
  for (int y = cy - 40; y <= cy + 40; ++y)
    for (int x = cx - 40; x <= cx + 40; ++x)
      if ((std::abs(x - cx) > radius || std::abs(y - cy) > radius) && getpixel(x, y) == color) ++count;
  return count;
}

// The text is ten times q, padded on the left to two characters: 0.5 gives " 5" and -0.5 gives
// "-5". Longer values are not cut, so -7.0 gives "-70". Positive charges use colour 13, negative
// ones colour 1.
struct ValueCase {
  const char* name;
  double q;
  int color;
  const char* text;  // the value as the redraw writes it
};
void PrintTo(const ValueCase& c, std::ostream* out) { *out << c.name; }

class ChargeValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ChargeValue, RedrawWritesTheRoundedValueInTwoColumns) {
  runOnScreen([] {
    addCharge(300, 210, GetParam().q);
    redrawWorkArea();
    // The text starts 3 pixels right of and below the charge, so its corner falls within the
    // square around the disc. That is why the disc's centre and radius are passed along.
    EXPECT_TRUE(textShown(303, 213, GetParam().text, GetParam().color, 300, 210, 4));
    EXPECT_EQ(getpixel(304, 210), GetParam().color) << "the disc";
  });
}

INSTANTIATE_TEST_SUITE_P(Values, ChargeValue,
                         ::testing::Values(ValueCase{"Five", 0.5, 13, " 5"}, ValueCase{"MinusFive", -0.5, 1, "-5"},
                                           ValueCase{"Ten", 1.0, 13, "10"}, ValueCase{"MinusTen", -1.0, 1, "-10"},
                                           ValueCase{"NinetyNine", 9.9, 13, "99"},
                                           ValueCase{"MinusSeventy", -7.0, 1, "-70"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WorkArea, HiddenValuesLeaveTheMarkersAlone) {
  runOnScreen([] {
    addCharge(300, 210, 0.5);
    addCharge(400, 300, -0.5);
    // The setting holds 10 for hidden and 0 for shown; it is not a 0 or 1 flag.
    program.settings.hideChargeValue = 10;
    redrawWorkArea();
    EXPECT_EQ(colorAround(300, 210, 4, 13), 0);
    EXPECT_EQ(colorAround(400, 300, 4, 1), 0);
    EXPECT_EQ(getpixel(304, 210), 13);
    EXPECT_EQ(getpixel(404, 300), 1);
    // Showing the values again proves that colorAround does see the text, so the zero counts above
    // mean something.
    program.settings.hideChargeValue = 0;
    redrawWorkArea();
    EXPECT_GT(colorAround(300, 210, 4, 13), 0);
    EXPECT_GT(colorAround(400, 300, 4, 1), 0);
  });
}

TEST(WorkArea, MarkerIsRingsAroundAnUntouchedCentre) {
  runOnScreen([] {
    program.settings.chargeRadius = 6;
    setfillstyle(1, 0);
    bar(0, 0, screenWidth, screenHeight);
    // The marker takes the current drawing colour, so this must come before the call.
    setcolor(12);
    drawChargeMarker(300, 200);
    EXPECT_EQ(getpixel(300, 200), 0) << "no circle of radius 0";
    for (int r = 1; r <= 6; ++r) EXPECT_EQ(getpixel(300 + r, 200), 12) << "radius " << r;
    EXPECT_EQ(getpixel(307, 200), 0);
  });
}

TEST(WorkArea, MarkerNearTheStripStaysThereAfterRedraw) {
  runOnScreen([] {
    drawMainScreen();
    program.settings.chargeRadius = 6;
    // With radius 6 the disc reaches from row 82 up to row 76, across the separator at row 80 and
    // into the strip.
    addCharge(300, 82, 0.5);
    redrawWorkArea();
    EXPECT_EQ(getpixel(300, 76), 13) << "the top of the disc, in the strip";
    // Lowering the count is enough to remove the charge; its slot keeps the old data.
    program.charges.chargeCount = 0;
    redrawWorkArea();
    EXPECT_EQ(getpixel(300, 76), 13) << "the strip is not redrawn";
    EXPECT_EQ(getpixel(300, 85), program.settings.backgroundColor);
  });
}

// The pixels of the Exit button's frame and inside, row by row.
std::vector<uint8_t> exitButtonPixels() {
  std::vector<uint8_t> pixels;
  for (int y = 10; y <= 50; ++y)
    for (int x = 535; x <= 635; ++x) pixels.push_back(static_cast<uint8_t>(getpixel(x, y)));
  return pixels;
}

TEST(ExitButton, ShowingItAgainChangesNothing) {
  runOnScreen([] {
    drawMainScreen();
    // This is a copy by value, so the later calls draw on the live surface and leave the reference
    // picture as it was.
    const Surface drawn = surface;
    showExitButton();
    showExitButton();
    EXPECT_EQ(std::memcmp(drawn.pixels, surface.pixels, sizeof surface.pixels), 0);
  });
}

TEST(ExitButton, StopButtonIsRedWithItsLabelAndGoesBack) {
  runOnScreen([] {
    drawMainScreen();
    const std::vector<uint8_t> exitButton = exitButtonPixels();
    showStopButton();
    // Inside the frame only red and the new label remain.
    std::set<int> colors;
    // The loops stay one pixel inside the frame, which has the label's colour 10 and is checked
    // separately.
    for (int y = 11; y <= 49; ++y)
      for (int x = 536; x <= 634; ++x) colors.insert(getpixel(x, y));
    EXPECT_EQ(colors, (std::set<int>{4, 10}));
    EXPECT_TRUE(bandShowsExactly(565, 25, 8, "Стоп"_cp866, 10)) << "nothing left of the old label";
    EXPECT_EQ(getpixel(535, 30), 10) << "the frame stays";
    showExitButton();
    EXPECT_EQ(exitButtonPixels(), exitButton);
  });
}

TEST(MainScreen, LooksAsDrawnInDefaultColours) {
  runOnScreen([] {
    drawMainScreen();
    EXPECT_TRUE(matchesGolden("main_screen"));
  });
}

TEST(MainScreen, DrawingLeavesTheCursorShown) {
  runOnScreen([] {
    drawMainScreen();
    EXPECT_TRUE(mouseCursorVisible());
    // One check follows both calls, so a failure here does not tell which of them left the cursor
    // hidden.
    redrawWorkArea();
    showStopButton();
    EXPECT_TRUE(mouseCursorVisible());
  });
}

}  // namespace

}  // namespace efield
