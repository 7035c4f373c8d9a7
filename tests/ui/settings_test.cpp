// The settings dialog: every spinner's steps at and away from its ends, the number and
// swatch shown after a step, the check box and its tick, and what the dialog leaves set.
#include <gtest/gtest.h>

#include <string>

#include "checks.h"
#include "platform/graphics.h"
#include "ui/mouse.h"
#include "ui/settingsdialog.h"
#include "scenario.h"
#include "model/layout.h"
#include "model/state.h"

namespace efield {

namespace {

// The point is the centre of the OK button, whose frame runs from 275 to 375 and from 342 to 372.
// The closing newline lets further script lines follow it.
const char* const clickOk = "click 325 357\n";

// Every field of a and b, named where they differ.
::testing::AssertionResult sameSettings(const Settings& a, const Settings& b) {
  // Differences are gathered instead of stopping at the first, so one failure names every field
  // that is off. A field added to Settings needs its own line here, or a change to it would go
  // unnoticed.
  std::string differing;
  if (a.hideChargeValue != b.hideChargeValue) differing += " hideChargeValue";
  if (a.chargeRadius != b.chargeRadius) differing += " chargeRadius";
  if (a.gridColor != b.gridColor) differing += " gridColor";
  if (a.gridColumns != b.gridColumns) differing += " gridColumns";
  if (a.fieldLineColor != b.fieldLineColor) differing += " fieldLineColor";
  if (a.equipotentialColor != b.equipotentialColor) differing += " equipotentialColor";
  if (a.backgroundColor != b.backgroundColor) differing += " backgroundColor";
  if (a.fieldLineLimit != b.fieldLineLimit) differing += " fieldLineLimit";
  if (differing.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "differ in" << differing;
}

// Where a spinner shows its value: the field or swatch and, for a number, the text's point.
struct Display {
  Rect field;
  // showsValue picks the kind of check by the sign of numberX, so a number display must have a
  // non-negative one.
  int numberX, numberY;  // -1 for a colour swatch
};

// The fields come from the layout table, but the text points are written out by hand and have to
// follow if the layout moves.
constexpr Display radiusDisplay{spinnerField(settingsSpinners.chargeRadius), 348, 137};
constexpr Display columnsDisplay{spinnerField(settingsSpinners.gridColumns), 408, 191};
constexpr Display limitDisplay{spinnerField(settingsSpinners.fieldLineLimit), 340, 320};
constexpr Display gridColorDisplay{spinnerField(settingsSpinners.gridColor), -1, -1};
constexpr Display fieldLineDisplay{spinnerField(settingsSpinners.fieldLineColor), -1, -1};
constexpr Display equipotentialDisplay{spinnerField(settingsSpinners.equipotentialColor), -1, -1};
constexpr Display backgroundDisplay{spinnerField(settingsSpinners.backgroundColor), -1, -1};

// Whether the spinner shows value: its number alone on white, or a swatch of that colour
// in a black frame.
::testing::AssertionResult showsValue(const Display& d, int value) {
  if (!outlinedIn(d.field, 0)) return ::testing::AssertionFailure() << "the field lost its black frame";
  if (d.numberX < 0) {
    // A swatch passes when its inside holds a single colour, the expected one; one stray pixel of
    // another colour makes the set larger and fails it.
    const std::set<int> inside = colorsIn(insideOf(d.field));
    if (inside == std::set<int>{value}) return ::testing::AssertionSuccess();
    // The set is ordered, so the colour reported as first is the lowest number, not the one at the
    // top left.
    return ::testing::AssertionFailure() << "the swatch holds " << inside.size() << " colours, first "
                                         << *inside.begin();
  }
  // The match is exact over the whole field. After a step from 10 to 9, a digit left over from the
  // old number would fail it.
  if (showsText(d.field, 15, d.numberX, d.numberY, std::to_string(value))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the field does not show exactly " << value;
}

// One row sets a single field, clicks and names the result. The rows fix the ends: radius stops at
// 2 and 6, columns at 5 and 28, the limit at 1 and 98. Colours wrap between 0 and 15, and the
// background alone steps over 10, from 9 to 11 and back.
struct SpinnerCase {
  const char* name;
  // A pointer to member lets one loop set and compare whichever field the row is about.
  int16_t Settings::*setting;
  int16_t before;
  // Several clicks are separated by newlines, with none at the end, because the loop adds it
  // before the click on OK.
  const char* clicks;  // on the spinner's cells, before OK
  int16_t after;
  Display display;
};

// Cell centres: radius up (370,135) down (370,145); grid colour (370,162) (370,172);
// columns (440,189) (440,199); field lines (440,216) (440,226); equipotential (440,243)
// (440,253); background (370,270) (370,280); limit (370,317) (370,327).
const SpinnerCase spinnerCases[] = {
    {"radius up from the default", &Settings::chargeRadius, 4, "click 370 135", 5, radiusDisplay},
    {"radius up at its maximum", &Settings::chargeRadius, 6, "click 370 135", 6, radiusDisplay},
    {"radius down at its minimum", &Settings::chargeRadius, 2, "click 370 145", 2, radiusDisplay},
    {"radius: frame line between the cells", &Settings::chargeRadius, 4, "click 370 140", 4, radiusDisplay},
    {"radius: frame line left of the cells", &Settings::chargeRadius, 4, "click 360 135", 4, radiusDisplay},
    {"radius: frame line above the up cell", &Settings::chargeRadius, 4, "click 370 130", 4, radiusDisplay},
    {"radius: the number field", &Settings::chargeRadius, 4, "click 345 140", 4, radiusDisplay},
    {"columns down at its minimum", &Settings::gridColumns, 5, "click 440 199", 5, columnsDisplay},
    {"columns up at its maximum", &Settings::gridColumns, 28, "click 440 189", 28, columnsDisplay},
    {"columns down from two digits to one", &Settings::gridColumns, 10, "click 440 199", 9, columnsDisplay},
    {"columns up three times", &Settings::gridColumns, 16, "click 440 189\nclick 440 189\nclick 440 189", 19,
     columnsDisplay},
    {"limit up from 9 to 10", &Settings::fieldLineLimit, 9, "click 370 317", 10, limitDisplay},
    {"limit up to its maximum", &Settings::fieldLineLimit, 97, "click 370 317", 98, limitDisplay},
    {"limit up at its maximum", &Settings::fieldLineLimit, 98, "click 370 317", 98, limitDisplay},
    {"limit down to its minimum", &Settings::fieldLineLimit, 2, "click 370 327", 1, limitDisplay},
    {"limit down at its minimum", &Settings::fieldLineLimit, 1, "click 370 327", 1, limitDisplay},
    {"background up skips 10", &Settings::backgroundColor, 9, "click 370 270", 11, backgroundDisplay},
    {"background down skips 10", &Settings::backgroundColor, 11, "click 370 280", 9, backgroundDisplay},
    {"background up wraps", &Settings::backgroundColor, 15, "click 370 270", 0, backgroundDisplay},
    {"background down wraps", &Settings::backgroundColor, 0, "click 370 280", 15, backgroundDisplay},
    {"background up from the default", &Settings::backgroundColor, 7, "click 370 270", 8, backgroundDisplay},
    {"grid colour down wraps", &Settings::gridColor, 0, "click 370 172", 15, gridColorDisplay},
    {"grid colour up wraps", &Settings::gridColor, 15, "click 370 162", 0, gridColorDisplay},
    {"grid colour up through 10", &Settings::gridColor, 9, "click 370 162", 10, gridColorDisplay},
    {"field-line colour down wraps", &Settings::fieldLineColor, 0, "click 440 226", 15, fieldLineDisplay},
    {"field-line colour up wraps", &Settings::fieldLineColor, 15, "click 440 216", 0, fieldLineDisplay},
    {"field-line colour down to 10", &Settings::fieldLineColor, 11, "click 440 226", 10, fieldLineDisplay},
    {"equipotential colour down wraps", &Settings::equipotentialColor, 0, "click 440 253", 15,
     equipotentialDisplay},
    {"equipotential colour up wraps", &Settings::equipotentialColor, 15, "click 440 243", 0,
     equipotentialDisplay},
    {"equipotential colour up from 10", &Settings::equipotentialColor, 10, "click 440 243", 11,
     equipotentialDisplay},
};

TEST(SettingsDialog, EachSpinnerStepsStopsOrWrapsAndShowsTheNewValue) {
  for (const SpinnerCase& c : spinnerCases) {
    // Starting from default settings and changing one field makes the comparison below also catch
    // a click that alters some other setting.
    Settings expected;
    expected.*c.setting = c.after;
    const ScenarioResult result = runScripted(std::string(c.clicks) + "\n" + clickOk, [&] {
      // The value is set inside the body, before the dialog opens, so that the dialog draws and
      // steps from it.
      program.settings.*c.setting = c.before;
      runSettingsDialog();
    });
    EXPECT_EQ(result.status, -1) << c.name << ": OK did not close the dialog";
    // Settings and screen are read after the run has ended; this works because closing the dialog
    // leaves its picture in place.
    EXPECT_TRUE(sameSettings(program.settings, expected)) << c.name;
    EXPECT_TRUE(showsValue(c.display, c.after)) << c.name;
  }
}

TEST(SettingsDialog, OpensShowingEverySettingInItsControl) {
  runScripted(clickOk, [] {
    // The values follow the field order used in sameSettings. They all differ, so two controls
    // showing each other's setting would be caught.
    program.settings = Settings{0, 3, 4, 27, 14, 1, 9, 57};
    runSettingsDialog();
  });
  EXPECT_TRUE(showsValue(radiusDisplay, 3));
  EXPECT_TRUE(showsValue(columnsDisplay, 27));
  EXPECT_TRUE(showsValue(limitDisplay, 57));
  EXPECT_TRUE(showsValue(gridColorDisplay, 4));
  EXPECT_TRUE(showsValue(fieldLineDisplay, 14));
  EXPECT_TRUE(showsValue(equipotentialDisplay, 1));
  EXPECT_TRUE(showsValue(backgroundDisplay, 9));
  // The point lies on bare panel, away from the controls.
  EXPECT_EQ(getpixel(185, 200), 9) << "the panel in the background colour";
  EXPECT_TRUE(outlinedIn(settingsBox, 2));
  EXPECT_TRUE(outlinedIn({182, 92, 468, 380}, 2));
}

// The inside of the check box as an opening with hideChargeValue at `hidden` draws it.
std::vector<uint8_t> checkBoxAsOpened(int16_t hidden) {
  // The script holds nothing but the click on OK, so the box stays just as the opening drew it.
  runScripted(clickOk, [&] {
    program.settings.hideChargeValue = hidden;
    runSettingsDialog();
  });
  return pixelsOf({199, 107, 211, 119});
}

TEST(SettingsDialog, CheckBoxTogglesTheSettingAndItsTick) {
  const std::vector<uint8_t> empty = checkBoxAsOpened(0);
  // The ticked box must be captured last, because the pixel checks below read the screen that this
  // run leaves behind.
  const std::vector<uint8_t> ticked = checkBoxAsOpened(10);
  EXPECT_EQ(colorsIn({199, 107, 211, 119}), (std::set<int>{0, 15})) << "a black tick on white";
  EXPECT_EQ(getpixel(205, 117), 0);
  EXPECT_EQ(getpixel(202, 112), 0);
  EXPECT_EQ(getpixel(208, 109), 0);
  // If both pictures were equal, the comparisons in the loop could not tell a tick from an empty
  // box, so the test stops here.
  ASSERT_NE(empty, ticked);

  struct ToggleCase {
    int16_t before;
    int clicks;
    int16_t after;
  };
  // An odd number of clicks flips the setting and an even number restores it: three clicks from 0
  // go 10, 0, 10.
  const ToggleCase cases[] = {{0, 1, 10}, {0, 2, 0}, {10, 1, 0}, {10, 2, 10}, {0, 3, 10}};
  for (const ToggleCase& c : cases) {
    std::string script;
    for (int i = 0; i < c.clicks; ++i) script += "click 205 113\n";
    runScripted(script + clickOk, [&] {
      program.settings.hideChargeValue = c.before;
      runSettingsDialog();
    });
    EXPECT_EQ(program.settings.hideChargeValue, c.after) << c.before << " and " << c.clicks << " clicks";
    // Comparing with a freshly opened box means that clearing the tick has to remove every pixel
    // of it, and that a clicked tick looks the same as one drawn at opening.
    EXPECT_EQ(pixelsOf({199, 107, 211, 119}), c.after == 10 ? ticked : empty)
        << c.before << " and " << c.clicks << " clicks";
    EXPECT_TRUE(outlinedIn(settingsCheckBox, 0));
    // Line thickness is shared drawing state, so a thick setting left behind would spoil whatever
    // is drawn next.
    EXPECT_EQ(surface.thickness, 1) << "thin lines again after the tick";
  }
}

// OK returns whether the background is another than at opening: stepped away and back is
// the same one.
TEST(SettingsDialog, ReturnsOnOkWhetherTheBackgroundChanged) {
  struct BackgroundCase {
    const char* clicks;
    int16_t after;
    bool changed;
  };
  // From 8, two steps up give 9 and then 11, a change. One up and one down end at 8 again, which
  // is none. The last row steps the line limit, showing that another setting does not count as a
  // background change.
  for (const BackgroundCase& c : {BackgroundCase{"click 370 270\nclick 370 270\n", 11, true},
                                  BackgroundCase{"click 370 270\nclick 370 280\n", 8, false},
                                  BackgroundCase{"click 370 317\n", 8, false}}) {
    // Starting from the opposite of the expected answer makes the check fail if the dialog never
    // returns and the assignment is not reached.
    bool changed = !c.changed;
    const ScenarioResult result = runScripted(c.clicks + std::string(clickOk), [&] {
      program.settings.backgroundColor = 8;
      changed = runSettingsDialog();
    });
    EXPECT_EQ(result.status, -1) << c.clicks;
    EXPECT_EQ(program.settings.backgroundColor, c.after) << c.clicks;
    EXPECT_EQ(changed, c.changed) << c.clicks;
    EXPECT_TRUE(program.cursorShown) << c.clicks;
    EXPECT_EQ(getcolor(), 0) << c.clicks;
    // This holds even in the first row, where the setting is already 11: stepping the colour
    // repaints its swatch, not the panel.
    EXPECT_EQ(getpixel(185, 200), 8) << c.clicks << ": the panel keeps the colour it opened with";
    EXPECT_TRUE(outlinedIn({275, 342, 375, 372}, 0)) << c.clicks << ": the dialog stays on the screen";
  }
}

TEST(SettingsDialog, OnlyAClickStrictlyInsideOkClosesIt) {
  // The first four clicks each hit one edge of the OK frame, in the order left, right, top,
  // bottom, with the other coordinate at the centre.
  const char* const misses[] = {"click 275 357", "click 375 357", "click 325 342", "click 325 372",
                                "click 325 357\nwait 1\nclick 325 357"};
  for (const char* miss : misses) {
    EXPECT_EQ(runScripted(miss, runSettingsDialog).status, 3) << miss;
  }
  // This is the first pixel inside the top left corner, one right of and one below the frame, so
  // together with the misses at 275 and 342 it pins down both of those edges.
  EXPECT_EQ(runScripted("click 276 343", runSettingsDialog).status, -1);
}

}  // namespace

}  // namespace efield
