// Whole-screen pictures of every dialog over the main screen, compared with tests/golden.
#include <gtest/gtest.h>

#include <string>

#include "ui/messages.h"
#include "scenario.h"
#include "ui/screen.h"

namespace {

struct GoldenCase {
  const char* golden;
  const char* script;  // from the start of the program; it ends while the dialog waits
};

const GoldenCase goldenCases[] = {
    {"settings_dialog", "key Space\nclick 480 30\n"},
    {"help_choice", "key Space\nclick 60 30\n"},
    {"help_task_page", "key Space\nclick 60 30\nclick 260 265\n"},
    {"help_page", "key Space\nclick 60 30\nclick 380 265\n"},
    {"no_charges_box", "key Space\nclick 160 30\n"},
    {"clear_dialog", "key Space\nclick 100 400\ntype 5\nkey Enter\nclick 375 30\n"},
};

TEST(DialogPictures, EachDialogOverTheMainScreen) {
  for (const GoldenCase& c : goldenCases) {
    const ScenarioResult result = runScenario(c.script);
    EXPECT_EQ(result.status, 3) << c.golden << ": " << result.message;
    EXPECT_TRUE(matchesGolden(c.golden));
  }
}

TEST(DialogPictures, AccuracyErrorBoxOverTheMainScreen) {
  const ScenarioResult result = runScripted("", [] {
    drawMainScreen();
    showAccuracyErrorBox();
  });
  EXPECT_EQ(result.status, 3) << result.message;
  EXPECT_TRUE(matchesGolden("accuracy_box"));
}

}  // namespace
