// The main program and its one event loop: polls the mouse for clicks and hands each to a
// menu command or to the placement of a charge.
#include "app/mainloop.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/placement.h"
#include "app/title.h"
#include "app/views.h"
#include "equipotential/command.h"
#include "equipotential/potential.h"
#include "fieldlines/run.h"
#include "model/state.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/views.h"
#include "ui/help.h"
#include "ui/messages.h"
#include "ui/mouse.h"
#include "ui/prompt.h"
#include "ui/screen.h"
#include "ui/settingsdialog.h"

namespace {

// Where the loop goes on after a step.
enum class LoopStep {
  restartMainScreen,  // empty the table and draw the whole screen, then reenterMainLoop
  reenterMainLoop,    // clear the run request, restore the Exit button, flush the press counter
  poll,               // the next polling pass
};

// A menu command: carries out the command and tells where the loop goes on.
using Command = LoopStep (*)();

CommandObserver observer;  // told of the watched commands

// Carry out a watched command, telling the observer before and after.
template <typename Run>
void runWatched(WatchedCommand command, Run run) {
  if (observer.before) observer.before(command);
  run();
  if (observer.after) observer.after(command);
}

// Rebuild the screen when the table is empty, else poll on.
LoopStep restartIfEmpty() { return program.charges.chargeCount == 0 ? LoopStep::restartMainScreen : LoopStep::poll; }

LoopStep runHelp() {
  runHelpDialog();
  redrawWorkArea();
  return restartIfEmpty();
}

LoopStep runFieldLineCommand() {
  if (program.charges.chargeCount == 0) {
    showNoChargesBox();
    return LoopStep::restartMainScreen;
  }
  noteLinesDrawn(0);
  runWatched(WatchedCommand::fieldLineRun, runFieldLines);
  return LoopStep::reenterMainLoop;
}

// A valid potential leaves the run requested for the end of the pass; a 0 entry has
// shown its error box and redrawn the work area.
LoopStep runEquipotentialCommand() {
  if (program.charges.chargeCount == 0) {
    showNoChargesBox();
    return LoopStep::restartMainScreen;
  }
  askPotential();
  return program.equipotentialRequested ? LoopStep::poll : LoopStep::reenterMainLoop;
}

LoopStep runClear() {
  if (askClearScope() == clearWholeScreen) return LoopStep::restartMainScreen;
  redrawWorkArea();
  return LoopStep::poll;
}

// A new background colour removes the charges with a rebuilt screen.
LoopStep runSettings() {
  runSettingsDialog();
  if (program.settings.backgroundColor != program.savedBackgroundColor) return LoopStep::restartMainScreen;
  redrawWorkArea();
  return restartIfEmpty();
}

[[noreturn]] LoopStep runExit() { endProgram(0); }

// The commands of the menu bar's buttons, from the left; their hit areas are menuCommandAreas.
constexpr Command commands[menuButtonCount] = {
    runHelp, runFieldLineCommand, runEquipotentialCommand, runClear, runSettings, runExit,
};

// Handle a click at (x, y): a command of the menu bar, else a charge in the work area.
LoopStep handleClick(int x, int y) {
  for (int b = 0; b < menuButtonCount; ++b)
    if (hitsRect(menuCommandAreas[b], x, y)) return commands[b]();
  if (separatorRow < y && y <= screenHeight && 0 <= x && x <= screenWidth && program.charges.chargeCount < maxCharges)
    runWatched(WatchedCommand::placement, [x, y] { placeCharge(x, y); });
  return LoopStep::poll;
}

// One polling pass; report is the loop's last release report.
LoopStep runPollingPass(ButtonReport& report) {
  queryButtonRelease(0, report);
  program.lastClick = Point16{report.x, report.y};
  // Exactly one release since the last query is a click; two or more are none.
  const bool clicked = report.count == 1;
  if (clicked) {
    const LoopStep next = handleClick(report.x, report.y);
    if (next != LoopStep::poll) return next;
  }
  if (program.equipotentialRequested) {
    noteLinesDrawn(int(std::lround(program.targetPotential * 1000 / 2)));
    runWatched(WatchedCommand::equipotentialRun, runEquipotential);
    return LoopStep::reenterMainLoop;
  }
  // Nothing happened: let the host sleep until input arrives.
  if (!clicked) idleHost();
  return LoopStep::poll;
}

}  // namespace

void observeCommands(const CommandObserver& watching) { observer = watching; }

void resetProgram() {
  resetMachine();
  installViewDrawing(drawViews);
  program = ProgramState{};
  cursorShown = false;
  promptState = PromptState{};
  equipotentialState = EquipotentialState{};
  std::fill(std::begin(shineOffset), std::end(shineOffset), int8_t{0});
}

void runProgram() {
  installViewDrawing(drawViews);
  runTitleStage();
  initgraph();
  program.settings = Settings{};
  runMainLoop();
}

void runMainLoop() {
  ButtonReport report;
  LoopStep step = LoopStep::restartMainScreen;
  for (;;) {
    switch (step) {
      case LoopStep::restartMainScreen:
        hideMouse();
        program.charges.chargeCount = 0;
        drawMainScreen();
        [[fallthrough]];
      case LoopStep::reenterMainLoop: {
        program.equipotentialRequested = false;
        showExitButton();
        showMouse();
        ButtonReport discarded;  // only the flush of the press counter matters
        queryButtonPress(0, discarded);
        [[fallthrough]];
      }
      case LoopStep::poll:
        step = runPollingPass(report);
        break;
    }
  }
}
