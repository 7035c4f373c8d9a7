// The main program and its one event loop: polls the mouse for clicks and hands each to a
// menu command or to the placement of a charge, and the edits of the charges to the hand.
#include "app/mainloop.h"

#include "app/editing.h"
#include "app/motion.h"
#include "app/placement.h"
#include "app/title.h"
#include "app/views.h"
#include "equipotential/command.h"
#include "fieldlines/run.h"
#include "model/state.h"
#include "platform/graphics.h"
#include "platform/hand.h"
#include "platform/host.h"
#include "platform/instruments.h"
#include "platform/machine.h"
#include "platform/views.h"
#include "ui/help.h"
#include "ui/messages.h"
#include "ui/mouse.h"
#include "ui/screen.h"
#include "ui/settingsdialog.h"

namespace efield {

namespace {

// Where the loop goes on after a step.
enum class LoopStep {
  restartMainScreen,  // empty the table and draw the whole screen, then reenterMainLoop
  reenterMainLoop,    // clear the run request, restore the Exit button, flush the press counter
  poll,               // the next polling pass
};

// A menu command: carries out the command and tells where the loop goes on.
using Command = LoopStep (*)();

// Told of the watched commands. Not part of the program's record: it is the seam through
// which whoever runs the program (the page, the fuzzer, the tests) watches it, and it stays
// installed across resetProgram, as the host does.
CommandObserver observer;
// The lines of the help's task page when a lesson sets a task (flowed to the page), else none.
std::vector<std::string> lessonTaskPage;

// Carry out a watched command, telling the observer before and after; typedPotential is the
// equipotential run's line, 0 for the other commands.
template <typename Run>
void runWatched(WatchedCommand command, Run run, int typedPotential = 0) {
  if (observer.before) observer.before(command, typedPotential);
  run();
  if (observer.after) observer.after(command, typedPotential);
}

// Rebuild the screen when the table is empty, else poll on.
LoopStep restartIfEmpty() { return program.charges.chargeCount == 0 ? LoopStep::restartMainScreen : LoopStep::poll; }

LoopStep runHelp() {
  runHelpDialog(lessonTaskPage);
  redrawWorkArea();
  return restartIfEmpty();
}

LoopStep runFieldLineCommand() {
  if (program.charges.chargeCount == 0) {
    showNoChargesBox();
    return LoopStep::restartMainScreen;
  }
  noteLinesDrawn(0, LinesDrawn::unfinished);
  bool whole = false;
  runWatched(WatchedCommand::fieldLineRun, [&whole] { whole = runFieldLines(); });
  noteLinesDrawn(0, whole ? LinesDrawn::whole : LinesDrawn::unfinished);
  return LoopStep::reenterMainLoop;
}

// A valid potential is drawn at once; a 0 entry has shown its error box and redrawn the
// work area.
LoopStep runEquipotentialCommand() {
  if (program.charges.chargeCount == 0) {
    showNoChargesBox();
    return LoopStep::restartMainScreen;
  }
  const int typed = askPotential();
  if (typed != 0) {
    noteLinesDrawn(typed, LinesDrawn::unfinished);
    bool whole = false;
    runWatched(WatchedCommand::equipotentialRun, [typed, &whole] { whole = runEquipotential(typed); }, typed);
    noteLinesDrawn(typed, whole ? LinesDrawn::whole : LinesDrawn::unfinished);
  }
  return LoopStep::reenterMainLoop;
}

LoopStep runClear() {
  if (askClearScope() == clearWholeScreen) return LoopStep::restartMainScreen;
  redrawWorkArea();
  return LoopStep::poll;
}

// A new background colour removes the charges with a rebuilt screen.
LoopStep runSettings() {
  if (runSettingsDialog()) return LoopStep::restartMainScreen;
  redrawWorkArea();
  return restartIfEmpty();
}

[[noreturn]] LoopStep runExit() { endProgram(0); }

// The commands of the menu bar's buttons, from the left; their hit areas are menuCommandAreas.
constexpr Command commands[menuButtonCount] = {
    runHelp, runFieldLineCommand, runEquipotentialCommand, runClear, runSettings, runExit,
};

// Where a click places a charge: below the separator, the whole width (edges included).
constexpr Rect placementArea[] = {{-1, separatorRow, screenWidth + 1, screenHeight + 1}};

// Handle a click at (x, y): a command of the menu bar, else a charge in the work area; while
// charges move under the hand, a click on one asks its value anew.
LoopStep handleClick(int x, int y) {
  for (int b = 0; b < menuButtonCount; ++b)
    if (hitsRect(menuCommandAreas[b], x, y)) return commands[b]();
  if (!hitsRect(placementArea[0], x, y)) return LoopStep::poll;
  if (const int k = chargesMoving() ? chargeAt(x, y) : 0) {
    runWatched(WatchedCommand::chargeEdit, [k] { editChargeValue(k); });
    return restartIfEmpty();
  }
  if (program.charges.chargeCount < maxCharges) runWatched(WatchedCommand::placement, [x, y] { placeCharge(x, y); });
  return LoopStep::poll;
}

// Release the test charge asked for among the placed charges; without one there is
// nothing to move it.
LoopStep runTestChargeCommand(const LaunchStart& start) {
  if (program.charges.chargeCount == 0) {
    showNoChargesBox();
    return LoopStep::restartMainScreen;
  }
  runTestCharge(start);
  return LoopStep::reenterMainLoop;
}

// Carry out an edit of the charges; an edit that leaves none rebuilds the screen, as the
// settings dialog does.
LoopStep handleEdit(const ChargeEdit& edit) {
  const WatchedCommand command = edit.kind == EditKind::undo   ? WatchedCommand::undo
                                 : edit.kind == EditKind::redo ? WatchedCommand::redo
                                                               : WatchedCommand::chargeEdit;
  bool changed = false;
  runWatched(command, [&edit, &changed] { changed = editCharges(edit); });
  return changed ? restartIfEmpty() : LoopStep::poll;
}

// One polling pass; report is the loop's last release report. The charges as the pass
// finds them are the ones an undo goes back from.
LoopStep runPollingPass(ButtonReport& report) {
  noteChargeChanges();
  offerClicks({menuCommandAreas, placementArea});
  offerChargesToHand();
  queryButtonRelease(0, report);
  // Exactly one release since the last query is a click; two or more are none.
  const bool clicked = report.count == 1;
  if (clicked) {
    const LoopStep next = handleClick(report.x, report.y);
    if (next != LoopStep::poll) return next;
  }
  ChargeEdit edit;
  if (!clicked && takeChargeEdit(edit)) return handleEdit(edit);
  // A test charge asked for (by input the recording keeps) is released between clicks.
  LaunchStart start;
  if (takeLaunch(start)) return runTestChargeCommand(start);
  // Nothing happened: let the host sleep until input arrives.
  if (!clicked) idleHost();
  return LoopStep::poll;
}

}  // namespace

void observeCommands(const CommandObserver& watching) { observer = watching; }

void showTaskInHelp(const std::vector<std::string>& text) { lessonTaskPage = flowTaskPage(text); }

void resetProgram() {
  resetMachine();
  program = ProgramState{};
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

}  // namespace efield
