// The dialogs inside the running program: what the main loop makes of their answers, and
// what the charges box puts back under its panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "checks.h"
#include "folder.h"
#include "platform/graphics.h"
#include "session/png.h"
#include "ui/messages.h"
#include "scenario.h"
#include "model/state.h"
#include "ui/screen.h"

namespace efield {

namespace {

// Past the title, then one charge of value 5 at (300, 200).
const std::string oneCharge = "key Space\nclick 300 200\ntype 5\nkey Enter\n";

const Rect workArea{0, 81, 639, 479};

struct SettingsCase {
  const char* name;
  const char* clicks;  // inside the dialog, before OK
  int charges;         // left in the table afterwards
};

const SettingsCase settingsCases[] = {
    {"background up", "click 370 270", 0},
    {"background down", "click 370 280", 0},
    {"background up and back down", "click 370 270\nclick 370 280", 1},
    {"radius up", "click 370 135", 1},
    {"grid colour up", "click 370 162", 1},
    {"columns down", "click 440 199", 1},
    {"values hidden", "click 205 113", 1},
    {"limit up", "click 370 317", 1},
    {"nothing", "", 1},
};

TEST(SettingsInTheProgram, OnlyANewBackgroundRemovesTheCharges) {
  for (const SettingsCase& c : settingsCases) {
    const ScenarioResult result =
        runScenario(oneCharge + "click 480 30\n" + c.clicks + "\nclick 325 357\n");
    EXPECT_EQ(result.status, 3) << c.name << ": " << result.message;
    EXPECT_EQ(program.charges.chargeCount, c.charges) << c.name;
    EXPECT_EQ(getpixel(185, 100), program.settings.backgroundColor) << c.name << ": the dialog is gone";
    EXPECT_EQ(colorsIn({183, 93, 467, 379}).count(2), 0u) << c.name << ": no panel frame is left";
  }
}

TEST(SettingsInTheProgram, RedrawShowsTheNewRadius) {
  runScenario(oneCharge + "click 480 30\nclick 370 135\nclick 325 357\n");
  ASSERT_EQ(program.settings.chargeRadius, 5);
  EXPECT_EQ(getpixel(305, 200), 13);
  EXPECT_EQ(getpixel(300, 195), 13);
}

TEST(HelpInTheProgram, TheClickAfterOkGoesToTheMainLoop) {
  // (260, 265) is the task button of the choice box, and a work-area point for the loop.
  for (const char* choice : {"click 260 265\n", "click 380 265\n"}) {
    runScenario(oneCharge + "click 60 30\n" + choice + "click 320 365\nclick 260 265\n");
    ASSERT_EQ(program.charges.chargeCount, 2) << choice << ": the click placed a charge";
    EXPECT_EQ(program.charges.slots[2].x, 260);
    EXPECT_EQ(program.charges.slots[2].y, 265);
    EXPECT_EQ(program.charges.slots[1].x, 300) << "the first charge is kept";
  }
}

// The pixels of the work area in a snap taken by a scenario.
std::vector<uint8_t> workAreaOfSnap(const std::string& path) {
  static Frame frame;
  std::string error;
  EXPECT_TRUE(readPng(path, frame, error)) << error;
  std::vector<uint8_t> pixels;
  for (int y = workArea.y1; y <= workArea.y2; ++y)
    for (int x = workArea.x1; x <= workArea.x2; ++x) pixels.push_back(frame.pixels[y][x]);
  return pixels;
}

struct ClearCase {
  const char* button;
  int charges;
};

TEST(ClearInTheProgram, ConstructionsGoAndTheWholeScreenTakesTheChargesAlong) {
  const TempFile snapFile("clear_before.png");
  const std::string& snap = snapFile.path;
  const ClearCase cases[] = {{"click 380 265", 1}, {"click 260 265", 0}};
  for (const ClearCase& c : cases) {
    runScenario(oneCharge + "click 160 30\nsnap " + snap + "\nclick 375 30\n" + c.button + "\n");
    std::vector<uint8_t> before = workAreaOfSnap(snap);
    size_t lineBefore = 0;
    for (uint8_t pixel : before) lineBefore += pixel == 11;
    ASSERT_GT(lineBefore, 0u) << "the field lines were drawn before the clear";
    EXPECT_EQ(program.charges.chargeCount, c.charges) << c.button;
    const std::set<int> colors = colorsIn(workArea);
    EXPECT_EQ(colors.count(11), 0u) << c.button << ": no field line is left";
    EXPECT_EQ(colors.count(2), 0u) << c.button << ": no frame of the dialog is left";
    EXPECT_EQ(colors.count(13), c.charges > 0 ? 1u : 0u) << c.button << ": the marker";
  }
}

struct RestoreCase {
  const char* name;
  std::vector<Charge> charges;
  int16_t hideChargeValue, gridColumns, gridColor;
};

// Charges on, near and off the box's rectangle (190,190)-(450,290).
const std::vector<Charge> chargesAroundTheBox = {{300, 240, 0.5}, {190, 200, -9.9}, {452, 288, 1.2}, {100, 400, 3.0}};

const RestoreCase restoreCases[] = {
    {"empty table", {}, 0, 16, 8},
    {"charges with values", chargesAroundTheBox, 0, 16, 8},
    {"charges with hidden values", chargesAroundTheBox, 10, 16, 8},
    {"other grid", chargesAroundTheBox, 0, 7, 4},
};

TEST(NoChargesBox, PutsBackTheWorkAreaItCovered) {
  for (const RestoreCase& c : restoreCases) {
    std::vector<uint8_t> drawn, restored;
    const ScenarioResult result = runScripted("click 320 265", [&] {
      program.settings.hideChargeValue = c.hideChargeValue;
      program.settings.gridColumns = c.gridColumns;
      program.settings.gridColor = c.gridColor;
      drawMainScreen();
      for (const Charge& charge : c.charges) program.charges.slots[++program.charges.chargeCount] = charge;
      redrawWorkArea();
      drawn = pixelsOf({0, 0, 639, 479});
      showNoChargesBox();
      restored = pixelsOf({0, 0, 639, 479});
    });
    EXPECT_EQ(result.status, -1) << c.name;
    EXPECT_TRUE(drawn == restored) << c.name << ": the screen differs from the one the box opened on";
  }
}


// Counts the pixels of one colour in the work area.
size_t workAreaPixelsOf(int color) {
  const std::vector<uint8_t> pixels = pixelsOf({0, 81, 639, 479});
  return static_cast<size_t>(std::count(pixels.begin(), pixels.end(), color));
}

TEST(SettingsInTheProgram, EveryChangedSettingShowsInTheDrawing) {
  // Every control stepped once, then a dipole with its field lines and a potential of 10.
  const ScenarioResult result = runScenario(
      "key Space\nclick 480 30\n"
      "click 205 113\nclick 370 135\nclick 370 162\nclick 440 189\n"
      "click 440 216\nclick 440 243\nclick 370 270\nclick 370 317\nclick 325 357\n"
      "click 250 300\ntype 30\nkey Enter\nclick 400 300\ntype -30\nkey Enter\n"
      "click 165 30\nclick 270 30\ntype 10\nkey Enter\n");
  ASSERT_EQ(result.status, 3) << result.message;
  EXPECT_EQ(program.settings.hideChargeValue, 10);
  EXPECT_EQ(program.settings.fieldLineLimit, 3);
  ASSERT_EQ(program.charges.chargeCount, 2);

  EXPECT_EQ(getpixel(5, 60), 8) << "background 8 in the menu strip";
  // 17 columns: a step of 38 px, drawn in grid colour 9.
  const std::vector<uint8_t> column38 = pixelsOf({38, 81, 38, 479});
  const std::vector<uint8_t> column40 = pixelsOf({40, 81, 40, 479});
  EXPECT_GT(std::count(column38.begin(), column38.end(), 9), 300);
  EXPECT_LT(std::count(column40.begin(), column40.end(), 9), 20);
  // Markers of radius 5, and no value text beside them.
  EXPECT_EQ(getpixel(250, 295), 13);
  EXPECT_EQ(getpixel(400, 295), 1);
  EXPECT_EQ(colorsIn({256, 306, 270, 311}).count(13), 0u);
  EXPECT_EQ(colorsIn({406, 306, 420, 311}).count(1), 0u);
  // Field lines in 12, the equipotential line in 11, nothing in the old line colour 10.
  EXPECT_GT(workAreaPixelsOf(12), 500u);
  EXPECT_GT(workAreaPixelsOf(11), 200u);
  EXPECT_EQ(workAreaPixelsOf(10), 0u);
}
}  // namespace

}  // namespace efield
