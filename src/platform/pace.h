#pragma once
// The pace of a busy program, so that a line can be watched as it grows: a host holds the
// program inside its poll until the time of the poll's step has come. A tracer asks the
// mouse and the keyboard once each per step, so a step is two polls. The count starts
// again whenever the program has waited (for input or for a frame), so that the title
// screen, the prompts and the dialogs are never held. Polls are only delayed, never added
// or left out, so a session plays back the same at any pace.

// The pace and the polls counted since the program last waited.
struct Pace {
  double stepsPerSecond = 0;  // 0: as fast as the machine goes
  double startMs = 0;         // clock time at which the program last went on after a wait
  long polls = 0;             // polls since then
};

// Polls of one tracer step: its mouse query and its key test.
constexpr long pollsPerStep = 2;

// Set the pace, 0 for none; the count starts again at nowMs.
void setPace(Pace& pace, double stepsPerSecond, double nowMs);
// The program goes on after a wait at nowMs: the count starts again.
void restartPace(Pace& pace, double nowMs);
// Count one poll; the clock time in ms before which it may not go on.
double countPacedPoll(Pace& pace);
