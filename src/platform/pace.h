#pragma once
namespace efield {

// The pace of a busy program, so that a line can be watched as it grows: a host holds the
// program inside its poll until the time of the poll's step has come. A tracer asks the
// mouse and the keyboard once each per step, so a step is two polls. The count starts
// again at the first poll after the program has waited (for input or for a frame), so that
// the title screen, the prompts and the dialogs are never held. An event handed to the
// program after that first poll lets it go on unheld until it next waits: the key or the
// click on Stop that ends a run is answered at once, and what the run still does after it
// is done at full speed. A button's press does not: the run, which would then race to its
// end, must still be going when the release comes, or the main loop would take the
// release on Stop for one on Exit. Polls are only delayed, never added or left out, so a session
// plays back the same at any pace.

// The pace and the polls counted since the program last waited.
struct Pace {
  double stepsPerSecond = 0;  // 0: as fast as the machine goes
  double startMs = 0;         // clock time of the first poll after the program last waited
  long polls = 0;             // polls since then
  bool waited = true;         // the program has waited since the last poll: the count starts again
  bool released = false;      // an event came while it was busy: nothing is held until it waits
};

// Polls of one tracer step: its mouse query and its key test.
constexpr long pollsPerStep = 2;

// Set the pace, 0 for none; the count starts again at the next poll.
void setPace(Pace& pace, double stepsPerSecond);
// The program has waited: the count starts again at the next poll.
void notePaceWait(Pace& pace);
// An event has been handed to the program: nothing is held until it next waits.
void releasePace(Pace& pace);
// Count one poll made at nowMs; the clock time in ms before which it may not go on (0 when
// it may go on at once).
double countPacedPoll(Pace& pace, double nowMs);

}  // namespace efield
