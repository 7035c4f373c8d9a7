// What the program says its key reads wait for, as a host sees it when the program waits:
// any key on the title screen, a number while a prompt is open, nothing otherwise.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "scenario.h"

namespace efield {

namespace {

struct WaitCase {
  const char* name;
  const char* script;  // played from the start; the program then waits where the case says
  KeyWait awaited;     // what the keyboard says at that wait
};

constexpr const char* charge = "key Space\nclick 300 210\n";
constexpr const char* placed = "key Space\nclick 300 210\ntype 5\nkey Enter\n";

void PrintTo(const WaitCase& c, std::ostream* out) { *out << c.name; }

class KeyWaits : public ::testing::TestWithParam<WaitCase> {};

TEST_P(KeyWaits, AreSaidWhileTheProgramWaits) {
  const WaitCase& c = GetParam();
  const ScenarioResult result = runScenario(c.script);
  EXPECT_EQ(result.status, 3) << "the program still waits: " << result.message;
  EXPECT_EQ(keyboard.awaited, c.awaited);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, KeyWaits,
    ::testing::Values(WaitCase{"TitleScreen", "", KeyWait::anyKey},
                      WaitCase{"MainLoopAfterTheTitle", "key Space\n", KeyWait::none},
                      WaitCase{"ChargePrompt", charge, KeyWait::number},
                      WaitCase{"ChargePromptAfterIgnoredKeys", "key Space\nclick 300 210\nkey a\nkey Esc\nkey 4\n",
                               KeyWait::number},
                      WaitCase{"MainLoopAfterThePlacement", placed, KeyWait::none},
                      WaitCase{"ChargeRemovedByZero", "key Space\nclick 300 210\nkey Enter\n", KeyWait::none},
                      WaitCase{"PotentialPrompt", "key Space\nclick 300 210\ntype 5\nkey Enter\nclick 270 30\n",
                               KeyWait::number},
                      WaitCase{"AccuracyBoxAfterPotentialZero",
                               "key Space\nclick 300 210\ntype 5\nkey Enter\nclick 270 30\nkey Enter\n",
                               KeyWait::none},
                      WaitCase{"MainLoopAfterTheEquipotential",
                               "key Space\nclick 300 210\ntype 5\nkey Enter\nclick 270 30\ntype 10\nkey Enter\n",
                               KeyWait::none},
                      WaitCase{"SettingsDialog", "key Space\nclick 480 30\n", KeyWait::none},
                      WaitCase{"HelpDialog", "key Space\nclick 60 30\n", KeyWait::none}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace efield
