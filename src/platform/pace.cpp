#include "platform/pace.h"

namespace efield {

void setPace(Pace& pace, double stepsPerSecond) {
  pace.stepsPerSecond = stepsPerSecond;
  notePaceWait(pace);
}

void notePaceWait(Pace& pace) { pace.waited = true; }

void releasePace(Pace& pace) { pace.released = true; }

// The times are counted from the start, not from the poll before, so that a poll held too
// long (a sleep is never shorter than asked, often longer) is made up by the next ones.
double countPacedPoll(Pace& pace, double nowMs) {
  if (pace.waited) pace = Pace{pace.stepsPerSecond, nowMs, 0, false, false};
  const long step = pace.polls++ / pollsPerStep;
  if (pace.released) return 0;
  return pace.startMs + double(step) * 1000 / pace.stepsPerSecond;
}

}  // namespace efield
