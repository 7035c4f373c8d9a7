// The charges under the hand, through the whole program: moves (to a pixel, onto the grid,
// onto another charge, to the edge, off the screen), removals, new values, undo and redo,
// each checked against the charge table it leaves and against the screen the same charges
// give when placed where they end and drawn afresh by the settings dialog.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "model/layout.h"
#include "model/state.h"
#include "platform/graphics.h"
#include "platform/hand.h"
#include "scenario.h"

namespace efield {

namespace {

// The charges in slot order, "x,y,v" each, with blanks between.
std::string describeCharges() {
  std::string text;
  for (int k = 1; k <= program.charges.chargeCount; ++k) {
    const Charge& charge = program.charges.slots[k];
    text += (text.empty() ? "" : " ") + std::to_string(charge.x) + "," + std::to_string(charge.y) + "," +
            std::to_string(std::lround(charge.q * 10));
  }
  return text;
}

// Place the charge of value v at (x, y).
std::string place(int x, int y, int v) {
  return "click " + std::to_string(x) + " " + std::to_string(y) + "\ntype " + std::to_string(v) + "\nkey Enter\n";
}

// Three charges to work on: +5 at (100, 200), -3 at (300, 300), +7 at (500, 150).
const std::string three = place(100, 200, 5) + place(300, 300, -3) + place(500, 150, 7);

// Open the settings dialog and leave it with OK: the work area drawn afresh.
const std::string redrawn = "click 480 30\nclick 320 357\n";

struct EditCase {
  const char* name;
  std::string events;    // after the title
  const char* charges;   // the table they leave
  std::string screenOf;  // events that give the same screen; "": the charges placed where they end, drawn afresh
};
void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

const EditCase editCases[] = {
    {"MoveToAPixel", three + "move 102 198 250 400\n", "250,400,5 300,300,-3 500,150,7"},
    {"MoveOntoTheGrid", three + "move 300 300 307 251 grid\n", "100,200,5 320,240,-3 500,150,7"},
    {"MoveOntoTheGridBelowTheMenu", three + "move 300 300 50 85 grid\n", "100,200,5 40,120,-3 500,150,7"},
    {"MoveOntoAnotherCharge", three + "move 100 200 300 300\n", "300,300,5 300,300,-3 500,150,7"},
    {"MoveTheUpperOfTwoOnOnePixel", three + "move 100 200 300 300\nmove 300 300 310 310\n",
     "300,300,5 310,310,-3 500,150,7"},
    {"MoveToTheEdges", three + "move 100 200 639 479\nmove 300 300 0 81\n", "639,479,5 0,81,-3 500,150,7"},
    {"MoveOffTheScreenRemoves", three + "move 100 200 700 200\n", "300,300,-3 500,150,7"},
    {"MoveOntoTheSeparatorRemoves", three + "move 300 300 300 80\n", "100,200,5 500,150,7"},
    {"MoveFromEmptyWorkAreaDoesNothing", three + "move 200 400 250 400\n", "100,200,5 300,300,-3 500,150,7", three},
    {"RemoveKeepsTheOrder", three + "remove 300 300\n", "100,200,5 500,150,7"},
    {"RemoveWithinReachOfTheMarker", three + "remove 506 153\n", "100,200,5 300,300,-3"},
    {"RemoveBeyondReachDoesNothing", three + "remove 510 150\n", "100,200,5 300,300,-3 500,150,7", three},
    {"EditShowsTheOldValue", three + "edit 300 300\nkey Backspace\ntype 8\nkey Enter\n", "100,200,5 300,300,-8 500,150,7"},
    {"EditKeepsTheSignAndAddsADigit", three + "edit 300 300\ntype 1\nkey Enter\n", "100,200,5 300,300,-31 500,150,7"},
    {"EditEscKeeps", three + "edit 300 300\ntype -4\nkey Esc\n", "100,200,5 300,300,-3 500,150,7", three},
    {"EditZeroRemoves", three + "edit 100 200\nkey Backspace\nkey Enter\n", "300,300,-3 500,150,7"},
    {"ClickWithTheSwitchOnEdits", "moving on\n" + three + "click 500 150\ntype -\nkey Enter\n",
     "100,200,5 300,300,-3 500,150,-7"},
    {"ClickWithTheSwitchOffPlacesOnTop", three + place(500, 150, 2), "100,200,5 300,300,-3 500,150,7 500,150,2",
     three + place(500, 150, 2)},
    {"ClickOnEmptyWorkAreaPlacesWithTheSwitchOn", "moving on\n" + three + place(50, 400, 9),
     "100,200,5 300,300,-3 500,150,7 50,400,9", three + place(50, 400, 9)},
    {"UndoAPlacement", three + "undo\n", "100,200,5 300,300,-3"},
    {"UndoAndRedoAChain", three + "move 100 200 150 250\nremove 300 300\nundo\nundo\nundo\nredo\n",
     "100,200,5 300,300,-3 500,150,7"},
    {"UndoAll", three + "undo\nundo\nundo\nundo\n", ""},
    {"RedoAll", three + "undo\nundo\nundo\nredo\nredo\nredo\nredo\n", "100,200,5 300,300,-3 500,150,7"},
    {"ANewChangeDropsTheRedo", three + "undo\n" + place(50, 400, 9) + "redo\n", "100,200,5 300,300,-3 50,400,9",
     place(100, 200, 5) + place(300, 300, -3) + redrawn + place(50, 400, 9)},
    {"UndoAValue", three + "edit 300 300\ntype 1\nkey Enter\nundo\n", "100,200,5 300,300,-3 500,150,7"},
    {"UndoAClearOfTheWholeScreen", three + "click 428 30\nclick 260 265\nundo\n", "100,200,5 300,300,-3 500,150,7"},
    {"UndoAfterAZeroPlacementTakesTheCharge", three + place(50, 400, 0) + "undo\n", "100,200,5 300,300,-3"},
};

class Editing : public ::testing::TestWithParam<EditCase> {};

TEST_P(Editing, LeavesTheChargesAndTheScreenOfThemDrawnAfresh) {
  const EditCase& c = GetParam();
  ScenarioResult result = runScenario("key Space\n" + c.events);
  ASSERT_EQ(result.status, 3) << result.message;
  EXPECT_EQ(describeCharges(), c.charges);
  // The same charges placed where they end, in the same order, and the work area drawn
  // afresh: the picture must be the same (a value shown as " 5" after a redraw included).
  const auto edited = std::make_unique<Surface>(surface);
  const ChargeTable charges = program.charges;
  std::string placed;
  for (int k = 1; k <= charges.chargeCount; ++k)
    placed += place(charges.slots[k].x, charges.slots[k].y, int(std::lround(charges.slots[k].q * 10)));
  result = runScenario("key Space\n" + (c.screenOf.empty() ? placed + redrawn : c.screenOf));
  ASSERT_EQ(result.status, 3) << result.message;
  int differing = 0;
  for (int y = workAreaTop; y < screenHeight; ++y)
    differing += std::memcmp(edited->pixels[y], surface.pixels[y], screenWidth) != 0;
  EXPECT_EQ(differing, 0) << "rows of the work area differ";
}

INSTANTIATE_TEST_SUITE_P(Charges, Editing, ::testing::ValuesIn(editCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Lines drawn before an edit are wiped by it; an Esc in the value prompt keeps them.
TEST(Editing, AnEditWipesTheLinesDrawnAndEscKeepsThem) {
  const std::string drawn = "key Space\n" + three + "click 160 30\n";
  ASSERT_EQ(runScenario(drawn + "edit 300 300\nkey Esc\n").status, 3);
  EXPECT_EQ(program.shown.fieldLines, LinesDrawn::whole);
  ASSERT_EQ(runScenario(drawn + "move 300 300 320 320\n").status, 3);
  EXPECT_EQ(program.shown.fieldLines, LinesDrawn::none);
}

// A move that goes nowhere is no change: nothing to undo, nothing wiped.
TEST(Editing, AMoveToWhereTheChargeIsChangesNothing) {
  ASSERT_EQ(runScenario("key Space\n" + three + "click 160 30\nmove 300 300 300 300\n").status, 3);
  EXPECT_EQ(program.shown.fieldLines, LinesDrawn::whole);
  EXPECT_EQ(program.history.undoable.size(), 3u);
}

// The "Move charges" switch is an event that leaves the charges alone.
TEST(Editing, TheSwitchTurnsWithAScriptLine) {
  ASSERT_EQ(runScenario("key Space\nmoving on\n").status, 3);
  EXPECT_TRUE(chargesMoving());
  ASSERT_EQ(runScenario("key Space\nmoving on\nmoving off\n").status, 3);
  EXPECT_FALSE(chargesMoving());
}

}  // namespace

}  // namespace efield
