// Whole-screen pictures of every dialog over the main screen, compared with tests/golden;
// the English screens, which only texts tell apart from the Russian ones, in tests/golden/en.
#include <gtest/gtest.h>

#include <string>

#include "model/texts.h"
#include "scenario.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace efield {

namespace {

struct GoldenCase {
  const char* golden;
  const char* script;  // from the start of the program; it ends while the program waits
  Language language;
};

constexpr Language ru = Language::russian, en = Language::english;

const GoldenCase goldenCases[] = {
    {"settings_dialog", "key Space\nclick 480 30\n", ru},
    {"help_choice", "key Space\nclick 60 30\n", ru},
    {"help_task_page", "key Space\nclick 60 30\nclick 260 265\n", ru},
    {"help_page", "key Space\nclick 60 30\nclick 380 265\n", ru},
    {"no_charges_box", "key Space\nclick 160 30\n", ru},
    {"clear_dialog", "key Space\nclick 100 400\ntype 5\nkey Enter\nclick 375 30\n", ru},
    {"en/title_screen", "", en},
    {"en/main_screen", "key Space\n", en},
    {"en/charge_prompt", "key Space\nclick 100 400\ntype 5-\n", en},
    {"en/potential_prompt", "key Space\nclick 100 400\ntype 5\nkey Enter\nclick 270 30\ntype -12\n", en},
    {"en/settings_dialog", "key Space\nclick 480 30\n", en},
    {"en/help_choice", "key Space\nclick 60 30\n", en},
    {"en/help_task_page", "key Space\nclick 60 30\nclick 260 265\n", en},
    {"en/help_page", "key Space\nclick 60 30\nclick 380 265\n", en},
    {"en/no_charges_box", "key Space\nclick 160 30\n", en},
    {"en/clear_dialog", "key Space\nclick 100 400\ntype 5\nkey Enter\nclick 375 30\n", en},
};

TEST(DialogPictures, EachDialogOverTheMainScreen) {
  for (const GoldenCase& c : goldenCases) {
    const ScenarioResult result = runScenario(c.script, c.language);
    EXPECT_EQ(result.status, 3) << c.golden << ": " << result.message;
    EXPECT_TRUE(matchesGolden(c.golden));
  }
}

// Pictures of what no script can stop at: a box shown by a tracer, the Stop button.
struct DrawnCase {
  const char* golden;
  void (*draw)();  // drawn over the main screen
  Language language;
  int status;      // 3: it waits for a click; -1: it returns
};

const DrawnCase drawnCases[] = {
    {"accuracy_box", showAccuracyErrorBox, ru, 3},
    {"en/accuracy_box", showAccuracyErrorBox, en, 3},
    {"en/stop_button", showStopButton, en, -1},
};

TEST(DialogPictures, DrawnOverTheMainScreen) {
  for (const DrawnCase& c : drawnCases) {
    const ScenarioResult result = runScripted("", [&c] {
      drawMainScreen();
      c.draw();
    }, c.language);
    EXPECT_EQ(result.status, c.status) << c.golden << ": " << result.message;
    EXPECT_TRUE(matchesGolden(c.golden));
  }
}

}  // namespace

}  // namespace efield
