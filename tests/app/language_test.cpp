// The program in every language: only the texts differ. One session played in each ends
// with the same charges, the same settings and the same work area, line for line and pixel
// for pixel.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "model/state.h"
#include "model/texts.h"
#include "languages.h"
#include "platform/graphics.h"
#include "scenario.h"

namespace efield {

namespace {

// Help, three charges typed with a sign and a Backspace, a whole field-line run, the clear
// dialog's second button, six settings changed, a field-line run stopped by a key, and an
// equipotential line, whose prompt first reads (and ignores) the key that stopped the run.
const char* const session =
    "key Space\n"
    "click 60 30\nclick 380 265\nclick 320 365\n"
    "click 200 200\ntype 5\nkey Enter\n"
    "click 420 300\ntype -7\nkey Enter\n"
    "click 300 400\ntype 3\nkey Backspace\ntype 4-\nkey Enter\n"
    "click 160 30\n"
    "click 375 30\nclick 380 265\n"
    "click 480 30\n"
    "click 370 135\nclick 370 162\nclick 440 189\nclick 440 226\nclick 440 243\nclick 205 113\nclick 205 113\n"
    "click 370 327\n"
    "click 320 357\n"
    "click 160 30\nwait 3000\nkey Esc\n"
    "click 270 30\ntype 8\nkey Enter\n";

// What a session leaves behind.
struct Outcome {
  ChargeTable charges;
  Settings settings;
  std::vector<uint8_t> workArea;  // every pixel below the separator, row by row
};

Outcome playSession(Language language) {
  const ScenarioResult result = runScenario(session, language);
  EXPECT_EQ(result.status, 3) << result.message;
  Outcome outcome{program.charges, program.settings, {}};
  for (int y = 81; y < screenHeight; ++y)
    for (int x = 0; x < screenWidth; ++x) outcome.workArea.push_back(static_cast<uint8_t>(getpixel(x, y)));
  return outcome;
}

int countOf(const std::vector<uint8_t>& pixels, int color) {
  int count = 0;
  for (uint8_t pixel : pixels) count += pixel == color;
  return count;
}

TEST(Languages, OneSessionEndsTheSameInEvery) {
  std::vector<Outcome> outcomes;
  for (Language language : allLanguages()) outcomes.push_back(playSession(language));
  const Outcome& own = outcomes[0];  // in the program's own language

  const double values[] = {0.5, -0.7, -0.4};
  const Settings changed{0, 5, 9, 17, 10, 11, 7, 1};
  for (size_t i = 0; i < outcomes.size(); ++i) {
    SCOPED_TRACE(languageName(allLanguages()[i]));
    const Outcome& outcome = outcomes[i];
    ASSERT_EQ(outcome.charges.chargeCount, 3);
    for (int k = 1; k <= 3; ++k) {
      EXPECT_EQ(outcome.charges.slots[k].x, own.charges.slots[k].x) << "charge " << k;
      EXPECT_EQ(outcome.charges.slots[k].y, own.charges.slots[k].y) << "charge " << k;
      EXPECT_EQ(outcome.charges.slots[k].q, values[k - 1]) << "charge " << k;
    }
    const Settings& s = outcome.settings;
    EXPECT_EQ(s.hideChargeValue, changed.hideChargeValue);
    EXPECT_EQ(s.chargeRadius, changed.chargeRadius);
    EXPECT_EQ(s.gridColor, changed.gridColor);
    EXPECT_EQ(s.gridColumns, changed.gridColumns);
    EXPECT_EQ(s.fieldLineColor, changed.fieldLineColor);
    EXPECT_EQ(s.equipotentialColor, changed.equipotentialColor);
    EXPECT_EQ(s.backgroundColor, changed.backgroundColor);
    EXPECT_EQ(s.fieldLineLimit, changed.fieldLineLimit);
    // Every pixel of the work area is the same.
    EXPECT_TRUE(outcome.workArea == own.workArea);
  }
  // Both kinds of line are on the screen.
  EXPECT_GT(countOf(own.workArea, changed.fieldLineColor), 100);
  EXPECT_GT(countOf(own.workArea, changed.equipotentialColor), 100);
}

}  // namespace

}  // namespace efield
