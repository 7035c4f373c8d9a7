#include "platform/pace.h"

void setPace(Pace& pace, double stepsPerSecond, double nowMs) {
  pace.stepsPerSecond = stepsPerSecond;
  restartPace(pace, nowMs);
}

void restartPace(Pace& pace, double nowMs) {
  pace.startMs = nowMs;
  pace.polls = 0;
}

// The times are counted from the start, not from the poll before, so that a poll held too
// long (a sleep is never shorter than asked, often longer) is made up by the next ones.
double countPacedPoll(Pace& pace) {
  const long step = pace.polls++ / pollsPerStep;
  return pace.startMs + double(step) * 1000 / pace.stepsPerSecond;
}
