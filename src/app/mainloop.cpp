// The main program and its one event loop: polls the mouse for clicks and hands each to a
// menu command or to the placement of a charge.
#include "app/mainloop.h"

#include "app/title.h"
#include "equipotential/command.h"
#include "fieldlines/run.h"
#include "model/state.h"
#include "platform/graphics.h"
#include "platform/host.h"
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

// A menu command: its hit area runs strictly between left and right, 10 < y < 50.
struct Command {
  int left;
  int right;
  LoopStep (*run)();  // carries out the command and tells where the loop goes on
};

// Rebuild the screen when the table is empty, else poll on.
LoopStep restartIfEmpty() { return chargeTable.chargeCount == 0 ? LoopStep::restartMainScreen : LoopStep::poll; }

LoopStep runHelp() {
  runHelpDialog();
  redrawWorkArea();
  return restartIfEmpty();
}

LoopStep runFieldLineCommand() {
  if (chargeTable.chargeCount == 0) {
    showNoChargesBox();
    return LoopStep::restartMainScreen;
  }
  runFieldLines();
  return LoopStep::reenterMainLoop;
}

// A valid potential leaves the run requested for the end of the pass; a 0 entry has
// shown its error box and redrawn the work area.
LoopStep runEquipotentialCommand() {
  if (chargeTable.chargeCount == 0) {
    showNoChargesBox();
    return LoopStep::restartMainScreen;
  }
  askPotential();
  return equipotentialRequested ? LoopStep::poll : LoopStep::reenterMainLoop;
}

LoopStep runClear() {
  if (askClearScope() == clearWholeScreen) return LoopStep::restartMainScreen;
  redrawWorkArea();
  return LoopStep::poll;
}

// A new background colour removes the charges with a rebuilt screen.
LoopStep runSettings() {
  runSettingsDialog();
  if (settings.backgroundColor != savedBackgroundColor) return LoopStep::restartMainScreen;
  redrawWorkArea();
  return restartIfEmpty();
}

[[noreturn]] LoopStep runExit() { endProgram(0); }

// The hit areas are not all the drawn frames: Clear and Settings reach over the gap to
// their right, Settings and Exit begin 5 pixels inside their frames.
constexpr Command commands[] = {
    {10, 110, runHelp},   {115, 215, runFieldLineCommand}, {220, 320, runEquipotentialCommand},
    {325, 430, runClear}, {435, 535, runSettings},         {540, 640, runExit},
};

// Handle a click at lastClick: a command in the command row, else the work area.
LoopStep handleClick() {
  const int x = lastClick.x, y = lastClick.y;
  if (10 < y && y < 50)
    for (const Command& command : commands)
      if (command.left < x && x < command.right) return command.run();
  if (80 < y && y <= screenHeight && 0 <= x && x <= screenWidth && chargeTable.chargeCount < maxCharges)
    placeCharge(x, y);
  return LoopStep::poll;
}

// One polling pass; report is the loop's last release report.
LoopStep runPollingPass(ButtonReport& report) {
  queryButtonRelease(0, report);
  lastClick = Point16{report.x, report.y};
  // Exactly one release since the last query is a click; two or more are none.
  const bool clicked = report.count == 1;
  if (clicked) {
    const LoopStep next = handleClick();
    if (next != LoopStep::poll) return next;
  }
  if (equipotentialRequested) {
    runEquipotential();
    return LoopStep::reenterMainLoop;
  }
  // Nothing happened: let the host sleep until input arrives.
  if (!clicked) idleHost();
  return LoopStep::poll;
}

}  // namespace

void runProgram() {
  runTitleStage();
  initgraph();
  resetSettings();
  runMainLoop();
}

void runMainLoop() {
  ButtonReport report;
  LoopStep step = LoopStep::restartMainScreen;
  for (;;) {
    switch (step) {
      case LoopStep::restartMainScreen:
        hideMouse();
        chargeTable.chargeCount = 0;
        drawMainScreen();
        [[fallthrough]];
      case LoopStep::reenterMainLoop: {
        equipotentialRequested = false;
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
