// The main loop driven through the whole program: hit areas of the commands, the work-area
// click, and where the loop goes on after each command.
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "platform/fonts.h"
#include "platform/graphics.h"
#include "languages.h"
#include "pixels.h"
#include "app/mainloop.h"
#include "model/state.h"
#include "model/texts.h"
#include "scenario.h"

namespace efield {

namespace {

// What a click led to, told by the state and the screen the program waits with.
enum class Outcome { nothing, placesCharge, clearDialog, settingsDialog, helpChoice, noChargesBox, exits };

// The names are looked up by the enumerator's value, so this list must keep the order of Outcome
// and grow with it; a missing name would be read past the end of the array.
const char* outcomeName(Outcome outcome) {
  const char* names[] = {"nothing", "places a charge", "clear dialog", "settings dialog", "help choice",
                         "charges-needed box", "exits"};
  return names[static_cast<int>(outcome)];
}

// The dialog on the screen, by the green frames of its panel and the black frames of its buttons.
Outcome dialogShown() {
  // The first match wins, so the order matters. The clear dialog and the charges-needed box both
  // show green at (190, 250) and are told apart by where a button's black frame runs, x 210 or x
  // 290. An open charge prompt matches none of these and counts as nothing.
  if (getpixel(180, 100) == 2) return Outcome::settingsDialog;
  if (getpixel(180, 250) == 2) return Outcome::helpChoice;
  if (getpixel(190, 250) == 2 && getpixel(210, 265) == 0) return Outcome::clearDialog;
  if (getpixel(190, 250) == 2 && getpixel(290, 265) == 0) return Outcome::noChargesBox;
  return Outcome::nothing;
}

struct HitCase {
  const char* name;
  const char* events;  // after the title
  Outcome outcome;
};
// GoogleTest finds this by argument-dependent lookup and prints a case by its name instead of
// dumping its bytes.
void PrintTo(const HitCase& c, std::ostream* out) { *out << c.name; }

// Every click in both languages: the texts differ, the hit areas do not.
class HitAreas : public ::testing::TestWithParam<std::tuple<HitCase, Language>> {};

// Status 0 means the program ended by itself, status 3 that it was still waiting when the script
// ran out. The state and the screen are then read as the click left them.
TEST_P(HitAreas, ClickSelectsOnlyStrictlyInside) {
  const auto& [hit, spoken] = GetParam();
  const ScenarioResult result = runScenario(std::string("key Space\n") + hit.events, spoken);
  const Outcome expected = hit.outcome;
  // After an exit there is no waiting screen to look at, so the status alone decides.
  if (expected == Outcome::exits) {
    EXPECT_EQ(result.status, 0) << result.message;
    return;
  }
  EXPECT_EQ(result.status, 3) << "still waiting: " << result.message;
  // The script stops at the click, with the value prompt still open: a new charge is counted from
  // the click on, before its value is typed.
  if (expected == Outcome::placesCharge) {
    EXPECT_EQ(program.charges.chargeCount, 1);
    EXPECT_EQ(dialogShown(), Outcome::nothing);
    return;
  }
  EXPECT_EQ(program.charges.chargeCount, 0);
  // Compared as names, so that a failure shows words instead of enumerator numbers.
  EXPECT_STREQ(outcomeName(dialogShown()), outcomeName(expected));
  // The sampled pixels could miss a small change, so a click that does nothing must leave the
  // whole main screen equal to the picture stored for that language.
  if (expected == Outcome::nothing) {
    EXPECT_TRUE(matchesGolden(goldenIn(spoken, "main_screen")));
  }
}

// Cases on either side of an edge pin the hit areas, whose bounds are exclusive: Clear ignores x
// 325 and 430 but answers at 326 and 428, and Help ignores y 10 but answers at 11. Exit still
// answers in the last column, 639. The work area starts at y 81, just under the separator, and
// takes x 0 and 639 too. The press and release cases show that the place of the release decides.
INSTANTIATE_TEST_SUITE_P(
    Clicks, HitAreas,
    ::testing::Combine(::testing::Values(HitCase{"ClearGapRight", "click 428 30\n", Outcome::clearDialog},
                      HitCase{"ClearLeftEdge", "click 325 30\n", Outcome::nothing},
                      HitCase{"ClearInside", "click 326 30\n", Outcome::clearDialog},
                      HitCase{"ClearRightEdge", "click 430 30\n", Outcome::nothing},
                      HitCase{"SettingsFrameLeft", "click 432 30\n", Outcome::nothing},
                      HitCase{"SettingsLeftEdge", "click 435 30\n", Outcome::nothing},
                      HitCase{"SettingsInside", "click 436 30\n", Outcome::settingsDialog},
                      HitCase{"SettingsGapRight", "click 533 30\n", Outcome::settingsDialog},
                      HitCase{"ExitFrameLeft", "click 537 30\n", Outcome::nothing},
                      HitCase{"ExitLeftEdge", "click 540 30\n", Outcome::nothing},
                      HitCase{"ExitInside", "click 541 30\n", Outcome::exits},
                      HitCase{"ExitPastFrame", "click 638 30\n", Outcome::exits},
                      HitCase{"ExitScreenEdge", "click 639 30\n", Outcome::exits},
                      HitCase{"HelpInside", "click 60 30\n", Outcome::helpChoice},
                      HitCase{"HelpTopEdge", "click 60 10\n", Outcome::nothing},
                      HitCase{"HelpBelowTop", "click 60 11\n", Outcome::helpChoice},
                      HitCase{"HelpBottomEdge", "click 60 50\n", Outcome::nothing},
                      HitCase{"HelpLeftEdge", "click 10 30\n", Outcome::nothing},
                      HitCase{"GapAfterHelp", "click 112 30\n", Outcome::nothing},
                      HitCase{"FieldLinesEmptyTable", "click 160 30\n", Outcome::noChargesBox},
                      HitCase{"FieldLinesRightEdge", "click 215 30\n", Outcome::nothing},
                      HitCase{"EquipotentialEmptyTable", "click 270 30\n", Outcome::noChargesBox},
                      HitCase{"AboveTheButtons", "click 300 5\n", Outcome::nothing},
                      HitCase{"UnderTheButtons", "click 300 60\n", Outcome::nothing},
                      HitCase{"OnTheSeparator", "click 300 80\n", Outcome::nothing},
                      HitCase{"WorkAreaTop", "click 300 81\n", Outcome::placesCharge},
                      HitCase{"WorkAreaLeftBottom", "click 0 479\n", Outcome::placesCharge},
                      HitCase{"WorkAreaRightBottom", "click 639 479\n", Outcome::placesCharge},
                      HitCase{"ReleaseCountsNotPress", "press 300 200\nrelease 638 30\n", Outcome::exits},
                      HitCase{"ReleaseInWorkArea", "press 638 30\nrelease 300 200\n", Outcome::placesCharge},
                      HitCase{"RightButtonIgnored", "press 638 30 right\nrelease 638 30 right\n", Outcome::nothing}),
                       eachLanguage()),
    nameInLanguage<HitCase>);

// Enter closes the prompt, so the next click reaches the main loop. The centre (300, 210) is what
// the marker checks at x 301 and x 305 rely on.
constexpr const char* placeOneCharge = "click 300 210\ntype 5\nkey Enter\n";

struct CommandCase {
  const char* name;
  const char* setup;     // after the title, before the command
  const char* command;   // the command and its dialog's clicks
  int charges;           // charges left afterwards
  int background;        // colour of the screen's background afterwards
};
void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

class AfterCommand : public ::testing::TestWithParam<CommandCase> {};

// Each case runs a command to its end, dialogs included, and then checks that the loop waits again
// over a properly restored screen.
TEST_P(AfterCommand, LoopGoesOnWithTheScreenAndChargesItNames) {
  const CommandCase& c = GetParam();
  const ScenarioResult result = runScenario(std::string("key Space\n") + c.setup + c.command);
  EXPECT_EQ(result.status, 3) << "waiting in the main loop again: " << result.message;
  EXPECT_EQ(program.charges.chargeCount, c.charges);
  EXPECT_EQ(dialogShown(), Outcome::nothing) << "the dialog is gone";
  // One sample above the separator and one below it, because a new background has to reach both
  // parts of the screen.
  EXPECT_EQ(getpixel(5, 5), c.background) << "menu strip";
  EXPECT_EQ(getpixel(5, 100), c.background) << "work area";
  EXPECT_EQ(getpixel(550, 15), 1) << "the Exit button is blue";
  // No language is passed to runScenario here, so the program speaks Russian and the label is the
  // Russian one.
  EXPECT_TRUE(bandShowsExactly(565, 25, 8, "Выход"_cp866, 10));
  if (c.charges > 0) {
    EXPECT_EQ(getpixel(301, 210), 13) << "the marker is drawn";
  } else {
    EXPECT_NE(getpixel(301, 210), 13) << "no marker";
  }
  // The stored picture has no charges and background 7, so only cases that end that way can be
  // compared with it.
  if (c.charges == 0 && c.background == 7) {
    EXPECT_TRUE(matchesGolden("main_screen")) << "a rebuilt screen";
  }
}

// The two Clear cases differ by the button: the one at x 260 drops the charge, the one at x 380
// keeps it. The background cases show that the dialog's end result counts: going from 7 to 8
// empties the table, while going to 8 and back to 7 leaves the charge in place.
INSTANTIATE_TEST_SUITE_P(
    Commands, AfterCommand,
    ::testing::Values(
        CommandCase{"ClearWholeScreen", placeOneCharge, "click 380 30\nclick 260 265\n", 0, 7},
        CommandCase{"ClearConstructions", placeOneCharge, "click 380 30\nclick 380 265\n", 1, 7},
        CommandCase{"SettingsNewBackground", placeOneCharge, "click 480 30\nclick 370 270\nclick 325 357\n", 0, 8},
        CommandCase{"SettingsBackgroundBackAgain", placeOneCharge,
                    "click 480 30\nclick 370 270\nclick 370 280\nclick 325 357\n", 1, 7},
        CommandCase{"SettingsOtherChange", placeOneCharge, "click 480 30\nclick 370 135\nclick 325 357\n", 1, 7},
        CommandCase{"SettingsEmptyTable", "", "click 480 30\nclick 325 357\n", 0, 7},
        CommandCase{"HelpWithCharges", placeOneCharge, "click 60 30\nclick 260 265\nclick 320 365\n", 1, 7},
        CommandCase{"HelpEmptyTable", "", "click 60 30\nclick 380 265\nclick 320 365\n", 0, 7},
        CommandCase{"FieldLines", placeOneCharge, "click 160 30\n", 1, 7},
        CommandCase{"FieldLinesEmptyTable", "", "click 160 30\nclick 320 265\n", 0, 7},
        CommandCase{"EquipotentialEmptyTable", "", "click 270 30\nclick 320 265\n", 0, 7},
        CommandCase{"EquipotentialZero", placeOneCharge, "click 270 30\nkey Enter\nclick 320 265\n", 1, 7},
        CommandCase{"Equipotential", placeOneCharge, "click 270 30\ntype 5\nkey Enter\n", 1, 7}),
    [](const auto& info) { return std::string(info.param.name); });

// One click in the dialog brings the radius to 5, and x 305 lies exactly 5 pixels right of the
// marker's centre, so the marker must have been redrawn at the new size.
TEST(MainLoop, SettingsRadiusShowsAtTheRedraw) {
  runScenario(std::string("key Space\n") + placeOneCharge + "click 480 30\nclick 370 135\nclick 325 357\n");
  EXPECT_EQ(program.settings.chargeRadius, 5);
  EXPECT_EQ(getpixel(305, 210), 13);
}

// The 7 arrives before any prompt is open and stays queued until the click opens one. Enter then
// accepts it, and a typed 7 is stored as 0.7.
TEST(MainLoop, KeyTypedWhileWaitingIsTheNextPromptsFirstKey) {
  const ScenarioResult result = runScenario("key Space\nkey 7\nclick 300 200\nkey Enter\n");
  EXPECT_EQ(result.status, 3) << result.message;
  ASSERT_EQ(program.charges.chargeCount, 1);
  EXPECT_DOUBLE_EQ(program.charges.slots[1].q, 0.7);
}

// Had either click on Exit been taken, the program would have ended with status 0 instead of
// waiting with 3.
TEST(MainLoop, TwoClicksBetweenPollsAreNone) {
  // Both clicks arrive while the loop is busy in the prompt, so one query reports both.
  const ScenarioResult result =
      runScenario("key Space\nclick 300 200\nclick 638 30\nclick 638 30\nkey Enter\nclick 300 300\n");
  EXPECT_EQ(result.status, 3) << "Exit was not chosen: " << result.message;
  EXPECT_EQ(program.charges.chargeCount, 1) << "Enter alone removed the first; the later click placed one";
}

// What the observer of the commands was told, one entry per call: '<' before and '>' after a
// command, then its letter (p placement, f field-line run, e equipotential run), the charge
// count at that moment and, after '=', the typed potential it was told.
std::string toldCommands;

// The letters follow the order of WatchedCommand's enumerators. A placement about to start on an
// empty table is noted as "<p0=0 ", with the closing space separating the entries.
void noteCommand(char when, WatchedCommand command, int typedPotential) {
  const char letters[] = {'p', 'f', 'e'};
  toldCommands += std::string(1, when) + letters[static_cast<int>(command)] + std::to_string(program.charges.chargeCount) +
                  "=" + std::to_string(typedPotential) + " ";
}

TEST(MainLoop, TellsTheObserverOfEveryWatchedCommand) {
  // The string is global, so entries of an earlier run in the same process must go first.
  toldCommands.clear();
  observeCommands(CommandObserver{[](WatchedCommand c, int u) { noteCommand('<', c, u); },
                                  [](WatchedCommand c, int u) { noteCommand('>', c, u); }});
  // A charge placed, one taken back by its 0, the field lines, a potential of 0 that starts
  // no run, and one that does.
  runScenario(std::string("key Space\n") + placeOneCharge +
              "click 300 300\nkey Enter\nclick 160 30\nclick 270 30\nkey Enter\nclick 320 265\n"
              "click 270 30\ntype 5\nkey Enter\n");
  // The observer outlives the scenario; an empty one is put in its place so that later tests are
  // not recorded.
  observeCommands(CommandObserver{});
  // The second placement reads 1 before and 1 after, because its 0 has already removed it when the
  // observer is told. The potential of 0 leaves no entry at all, and the 5 is told both before and
  // after its run.
  EXPECT_EQ(toldCommands, "<p0=0 >p1=0 <p1=0 >p1=0 <f1=0 >f1=0 <e1=5 >e1=5 ");
}

}  // namespace

}  // namespace efield
