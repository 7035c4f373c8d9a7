// The numeric prompts and the placement of a charge, driven by typed keys.
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "model/texts.h"
#include "platform/graphics.h"
#include "platform/mousedriver.h"
#include "languages.h"
#include "pixels.h"
#include "scenario.h"
#include "model/state.h"
#include "app/placement.h"
#include "ui/mouse.h"
#include "ui/prompt.h"
#include "ui/screen.h"

namespace efield {

namespace {

constexpr int chargeX = 300, chargeY = 210;  // where the placements of the key table go
constexpr int promptY = 65;

// Script lines for the keys, each a script key name.
std::string keyLines(const std::vector<const char*>& keys) {
  std::string lines;
  for (const char* key : keys) lines += std::string("key ") + key + "\n";
  return lines;
}

// The whole program: past the title, a click in the work area, then the keys.
std::string placementScript(const std::vector<const char*>& keys) {
  return "key Space\nclick " + std::to_string(chargeX) + " " + std::to_string(chargeY) + "\n" + keyLines(keys);
}

// What the prompt line reads: the prompt text, its last blank a minus when shown, the digits.
std::string promptLine(const NumberPrompt& prompt, bool minus, const std::string& digits) {
  std::string line = prompt.promptText;
  if (minus) line.back() = '-';
  return line + digits;
}

// Cells of the prompt line checked: the prompt and three more.
int promptCells(const NumberPrompt& prompt) { return static_cast<int>(prompt.promptText.size()) + 3; }

struct KeyCase {
  const char* name;
  std::vector<const char*> keys;  // typed before Enter
  bool minusShown;                // the prompt line shows the minus sign
  const char* digitsShown;        // and these digits
  int value;                      // the number read at Enter
};
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

// Every entry in both languages: the prompts differ in their texts only.
class PromptKeys : public ::testing::TestWithParam<std::tuple<KeyCase, Language>> {
 protected:
  const KeyCase& c = std::get<0>(GetParam());
  const Language spoken = std::get<1>(GetParam());
};

TEST_P(PromptKeys, ChargePromptShowsTheEntryWhileOpen) {
  const ScenarioResult result = runScenario(placementScript(c.keys), spoken);
  EXPECT_EQ(result.status, 3) << "still waiting for a key: " << result.message;
  EXPECT_TRUE(bandShowsExactly(chargePrompt().x, promptY, promptCells(chargePrompt()),
                               promptLine(chargePrompt(), c.minusShown, c.digitsShown), 0));
  EXPECT_EQ(program.charges.chargeCount, 1) << "counted while the prompt is open";
  EXPECT_EQ(getpixel(chargeX + 1, chargeY), 15) << "the provisional marker";
  EXPECT_FALSE(mouseCursorVisible());
}

TEST_P(PromptKeys, PotentialPromptShowsTheEntryWhileOpen) {
  runScripted(keyLines(c.keys), [] {
    drawMainScreen();
    readSignedNumber(potentialPrompt());
  }, spoken);
  EXPECT_TRUE(bandShowsExactly(potentialPrompt().x, promptY, promptCells(potentialPrompt()),
                               promptLine(potentialPrompt(), c.minusShown, c.digitsShown), 0));
}

TEST_P(PromptKeys, PotentialPromptReadsTheValueAtEnter) {
  std::vector<const char*> keys = c.keys;
  keys.push_back("Enter");
  int value = 0;
  const ScenarioResult result = runScripted(keyLines(keys), [&] {
    drawMainScreen();
    value = readSignedNumber(potentialPrompt());
    EXPECT_EQ(getcolor(), 0);
    erasePrompt(potentialPrompt(), value);
  }, spoken);
  EXPECT_EQ(result.status, -1) << result.message;
  EXPECT_EQ(value, c.value);
  EXPECT_TRUE(bandShowsExactly(potentialPrompt().x, promptY, promptCells(potentialPrompt()), "", 0)) << "erased";
}

TEST_P(PromptKeys, PlacementStoresTheValueOrRemovesTheCharge) {
  std::vector<const char*> keys = c.keys;
  keys.push_back("Enter");
  const ScenarioResult result = runScenario(placementScript(keys), spoken);
  EXPECT_EQ(result.status, 3) << "back in the main loop: " << result.message;
  EXPECT_TRUE(bandShowsExactly(chargePrompt().x, promptY, promptCells(chargePrompt()), "", 0)) << "prompt erased";
  EXPECT_TRUE(mouseCursorVisible());
  if (c.value == 0) {
    EXPECT_EQ(program.charges.chargeCount, 0);
    EXPECT_EQ(getpixel(chargeX + 1, chargeY), program.settings.backgroundColor) << "the disc is wiped";
    return;
  }
  ASSERT_EQ(program.charges.chargeCount, 1);
  const Charge& charge = program.charges.slots[1];
  EXPECT_EQ(charge.x, chargeX);
  EXPECT_EQ(charge.y, chargeY);
  EXPECT_DOUBLE_EQ(charge.q, c.value / 10.0);
  const int color = c.value > 0 ? 13 : 1;
  EXPECT_EQ(getpixel(chargeX + 1, chargeY), color);
  EXPECT_TRUE(textShown(chargeX + 3, chargeY + 3, std::to_string(c.value), color, chargeX, chargeY, 4));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, PromptKeys,
    ::testing::Combine(::testing::Values(KeyCase{"MinusFirst", {"-", "5"}, true, "5", -5}, KeyCase{"MinusAfter", {"5", "-"}, true, "5", -5},
                      KeyCase{"MinusTwice", {"-", "-", "5"}, false, "5", 5},
                      KeyCase{"MinusToggledBackLast", {"5", "-", "-"}, false, "5", 5},
                      KeyCase{"ThirdDigitIgnored", {"1", "2", "3"}, false, "12", 12},
                      KeyCase{"LeadingZeroRemoved", {"0", "7"}, false, "7", 7},
                      KeyCase{"LoneZero", {"0"}, false, "", 0}, KeyCase{"Forty", {"4", "0"}, false, "40", 40},
                      KeyCase{"FortyBackspace", {"4", "0", "Backspace"}, false, "4", 4},
                      KeyCase{"BackspaceOnEmpty", {"Backspace", "5"}, false, "5", 5},
                      KeyCase{"SignBetweenDigits", {"4", "-", "2"}, true, "42", -42},
                      KeyCase{"MinusNinetyNine", {"9", "9", "-"}, true, "99", -99},
                      KeyCase{"EnterAlone", {}, false, "", 0}, KeyCase{"LoneMinus", {"-"}, true, "", 0},
                      KeyCase{"OtherKeysIgnored", {"a", "Space", "Esc", "+", "Tab", "8", "=", "Up", "F1"}, false, "8", 8},
                      // Alt+N and Alt+M have no character; their scan codes are those of "1" and "2".
                      KeyCase{"ScanCodesAsDigits", {"Alt+n", "Alt+m"}, false, "12", 12},
                      // Alt+X: scan code 2Dh, the code of "-".
                      KeyCase{"ScanCodeAsMinus", {"Alt+x", "5"}, true, "5", -5}),
                       eachLanguage()),
    nameInLanguage<KeyCase>);

TEST(Placement, ValueMovesRightAtTheNextRedraw) {
  runScenario(placementScript({"5", "Enter"}));
  ASSERT_EQ(program.charges.chargeCount, 1);
  EXPECT_TRUE(textShown(chargeX + 3, chargeY + 3, "5", 13, chargeX, chargeY, 4));
  redrawWorkArea();
  EXPECT_TRUE(textShown(chargeX + 3, chargeY + 3, " 5", 13, chargeX, chargeY, 4));
  EXPECT_FALSE(textShown(chargeX + 3, chargeY + 3, "5", 13, chargeX, chargeY, 4));
}

// A charge placed on older ones and taken back by a 0: the disc and the "0" drawn in the
// background colour to erase it leave every older charge drawn whole.
struct RemovalCase {
  const char* name;
  const char* script;  // after the title: the older charges, then the placement taken back
  bool valuesHidden;
  const char* lastValue;  // the value of the last older charge as the screen shows it
};
void PrintTo(const RemovalCase& c, std::ostream* out) { *out << c.name; }

const RemovalCase removalCases[] = {
    {"OverAValueAsPlaced", "click 300 250\ntype 5\nkey Enter\nclick 304 252\ntype 0\nkey Enter\n", false, "5"},
    {"OverAValueAfterARedraw", "click 300 250\ntype 5\nkey Enter\nclick 375 30\nclick 380 265\n"
                               "click 304 252\ntype 0\nkey Enter\n", false, " 5"},
    {"OverALongValueOnly", "click 400 300\ntype -40\nkey Enter\nclick 410 305\nkey Enter\n", false, "-40"},
    {"OverTwoOlderCharges", "click 300 250\ntype 5\nkey Enter\nclick 306 252\ntype -7\nkey Enter\n"
                            "click 303 251\nkey Enter\n", false, "-7"},
    {"WithTheValuesHidden", "click 300 250\ntype 5\nkey Enter\nclick 303 251\nkey Enter\n", true, ""},
};

class RemovedCharge : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(RemovedCharge, LeavesTheOlderChargesDrawn) {
  const RemovalCase& c = GetParam();
  const std::string settings = c.valuesHidden ? "click 480 30\nclick 205 113\nclick 325 357\n" : "";
  const ScenarioResult result = runScenario("key Space\n" + settings + c.script);
  ASSERT_EQ(result.status, 3) << result.message;
  ASSERT_EQ(program.settings.hideChargeValue, c.valuesHidden ? chargeValuesHidden : 0) << "the settings clicks";
  hideMouse();
  std::vector<int> before;
  for (int y = workAreaTop; y < screenHeight; ++y)
    for (int x = 0; x < screenWidth; ++x) before.push_back(getpixel(x, y));
  // Drawing each charge again changes nothing when every one of them is drawn whole.
  for (int k = 1; k <= program.charges.chargeCount; ++k) drawCharge(k);
  size_t i = 0;
  int differing = 0;
  for (int y = workAreaTop; y < screenHeight; ++y)
    for (int x = 0; x < screenWidth; ++x) differing += getpixel(x, y) != before[i++];
  EXPECT_EQ(differing, 0) << "pixels of the older charges were missing";
  EXPECT_EQ(std::count(before.begin(), before.end(), 15), 0) << "the white provisional disc remains";
  const Charge& last = program.charges.slots[program.charges.chargeCount];
  EXPECT_TRUE(textShown(last.x + 3, last.y + 3, c.lastValue, markerColor(last.q))) << "the value \"" << c.lastValue << "\"";
}

INSTANTIATE_TEST_SUITE_P(Placement, RemovedCharge, ::testing::ValuesIn(removalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The whole picture: a value as placed ("5"), one redrawn (" 5") and a long one ("-40"),
// each with a charge placed over it and taken back by a 0.
TEST(Placement, RemovedChargesOverOthersPicture) {
  const ScenarioResult result = runScenario(
      "key Space\nclick 300 300\ntype 5\nkey Enter\nclick 400 300\ntype -40\nkey Enter\nclick 375 30\nclick 380 265\n"
      "click 200 200\ntype 7\nkey Enter\nclick 303 298\nkey Enter\nclick 398 296\ntype 0\nkey Enter\n"
      "click 197 203\nkey Enter\n");
  ASSERT_EQ(result.status, 3) << result.message;
  EXPECT_TRUE(matchesGolden("removed_charges_over_others"));
}

TEST(Placement, HiddenValuesAreNotWritten) {
  runScripted("key 5\nkey Enter\n", [] {
    program.settings.hideChargeValue = 10;
    drawMainScreen();
    placeCharge(chargeX, chargeY);
  });
  ASSERT_EQ(program.charges.chargeCount, 1);
  EXPECT_FALSE(textShown(chargeX + 3, chargeY + 3, "5", 13, chargeX, chargeY, 4));
  EXPECT_EQ(getpixel(chargeX + 1, chargeY), 13);
}

TEST(Placement, TwentyFirstClickIsIgnored) {
  std::string script = "key Space\n";
  for (int k = 0; k < 20; ++k)
    script += "click " + std::to_string(30 + 30 * k) + " " + std::to_string(100 + 10 * k) + "\ntype 1\nkey Enter\n";
  script += "click 300 450\n";
  const ScenarioResult result = runScenario(script);
  EXPECT_EQ(result.status, 3) << "the loop waits again, no prompt: " << result.message;
  EXPECT_EQ(program.charges.chargeCount, 20);
  EXPECT_EQ(program.charges.slots[20].x, 600);
  EXPECT_EQ(getpixel(301, 450), program.settings.backgroundColor) << "no marker";
  EXPECT_TRUE(bandShowsExactly(chargePrompt().x, promptY, promptCells(chargePrompt()), "", 0)) << "no prompt";
}

struct PromptClickCase {
  const char* name;
  const char* clicks;  // made while the prompt is open
  int charges;         // placed in the end
};
void PrintTo(const PromptClickCase& c, std::ostream* out) { *out << c.name; }

class ClickDuringPrompt : public ::testing::TestWithParam<PromptClickCase> {};

TEST_P(ClickDuringPrompt, IsHandledAfterEnterIfItWasTheOnlyOne) {
  const ScenarioResult result =
      runScenario(placementScript({"5"}) + GetParam().clicks + "key Enter\ntype 3\nkey Enter\n");
  EXPECT_EQ(result.status, 3) << result.message;
  ASSERT_EQ(program.charges.chargeCount, GetParam().charges);
  EXPECT_DOUBLE_EQ(program.charges.slots[1].q, 0.5);
  if (GetParam().charges < 2) return;
  EXPECT_EQ(program.charges.slots[2].x, 400);
  EXPECT_EQ(program.charges.slots[2].y, 300);
  EXPECT_DOUBLE_EQ(program.charges.slots[2].q, 0.3);
}

INSTANTIATE_TEST_SUITE_P(Clicks, ClickDuringPrompt,
                         ::testing::Values(PromptClickCase{"One", "click 400 300\n", 2},
                                           PromptClickCase{"Two", "click 400 300\nclick 450 300\n", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace efield
