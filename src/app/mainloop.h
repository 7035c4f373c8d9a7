#pragma once
#include <string>
#include <vector>

namespace efield {

// The main program and its one event loop.

// The program from its start: title stage, graphics mode, default settings, main loop;
// the views of the field (app/views.h) go into every frame rendered.
// Never returns; the program ends through endProgram.
[[noreturn]] void runProgram();
// Put the machine and the program's record back as they are when the process starts, so
// that the program can run again in the same process (the tests run it many times). The
// seams installed from outside (the host, the observer, the view drawing, the lesson's task
// on the help's task page) stay.
void resetProgram();
// The event loop: rebuilds the screen, then hands clicks to the commands and the placement.
[[noreturn]] void runMainLoop();

// The commands of the loop that can be watched from outside (the session fuzzer does).
// chargeEdit: a move, a removal or a new value of a charge made by the hand (platform/hand.h),
// undo and redo: a change of the charges taken back or made again.
enum class WatchedCommand { placement, fieldLineRun, equipotentialRun, chargeEdit, undo, redo };
// Told just before and just after the loop carries out a watched command, with the typed
// potential U of the line an equipotential run draws (0 for the other commands).
struct CommandObserver {
  void (*before)(WatchedCommand command, int typedPotential) = nullptr;  // null: told nothing
  void (*after)(WatchedCommand command, int typedPotential) = nullptr;   // null: told nothing
};
// Make observer the one told of the watched commands; an empty one stops the telling.
void observeCommands(const CommandObserver& observer);
// Show text, the lines of a lesson's task in the program's language, on the help's task
// page instead of the program's own assignment; no lines: the assignment again.
void showTaskInHelp(const std::vector<std::string>& text);

}  // namespace efield
