#include "backends/headless.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "session/playtime.h"
#include "session/picturefile.h"
#include "session/route.h"

namespace efield {

namespace {

constexpr long pollsPerClockRead = 4096;  // a clock read costs about as much as a run's step

// The headless backend's state.
struct HeadlessBackend {
  HeadlessEnd endHandler = nullptr;  // told how the program ends
  HeadlessOptions options;           // its clock, time limit and who hears of a stuck playback
  PlayTime playTime;                 // the clock of the playback
  long pollsToClock = 0;             // polls since the clock was last read
};
HeadlessBackend host;

// End the program through the handler; should the handler return, the process ends here.
[[noreturn]] void finish(int status, const char* message) {
  host.endHandler(status, message);
  std::exit(status);
}

int64_t steadyClock() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Say that the playback is stuck, on stderr unless someone else is told.
void tellStuck(const char* message) {
  if (host.options.stuck) return host.options.stuck(message);
  std::fprintf(stderr, "efield: %s\n", message);
}

// Look at the playback's clock: say that it is stuck, or end it at its time limit.
void watchPlayTime() {
  std::string message;
  switch (checkPlayTime(host.playTime, scriptPlayback(), host.options.clock(), message)) {
    case PlayTimeCheck::going:
      break;
    case PlayTimeCheck::stuck:
      tellStuck(message.c_str());
      break;
    case PlayTimeCheck::timedOut:
      finish(4, message.c_str());
  }
}

// No outside world to take events from: now and then a look at the clock.
void countPoll(long polls) {
  host.pollsToClock += polls;
  if (host.pollsToClock < pollsPerClockRead) return;
  host.pollsToClock = 0;
  watchPlayTime();
}

// Polls counted at once: up to the next clock read, which comes at the same poll as when
// every poll is made, so that a session ends at the same poll every time.
long pollsBeforeClock() { return pollsPerClockRead - host.pollsToClock; }

// The program waits: the script's next event comes at once; a look at the clock first.
void lookAtClock(bool) { watchPlayTime(); }

// No screen to show and no frame to wait for.
void skipFrame() {}

// A snap line, PNG or SVG by its name: the time limit holds here too, so that a script of
// many snaps ends on time.
bool writeSnap(const std::string& path, const Frame& frame, std::string& error) {
  watchPlayTime();
  return writePicture(path, frame, host.options.svg, error);
}

// The program ends itself (Exit, or a failed snap).
void endWith(int status) { finish(status, nullptr); }

// The script is used up: there is nothing more to wait for.
void endWithScript() { finish(3, "script ended"); }

}  // namespace

void startHeadlessBackend(const Script& script, HeadlessEnd end, const HeadlessOptions& options) {
  host = HeadlessBackend{};
  host.endHandler = end;
  host.options = options;
  if (!host.options.clock) host.options.clock = steadyClock;
  startInputRoute(Backend{countPoll, lookAtClock, skipFrame, endWith, writeSnap, endWithScript, pollsBeforeClock}, &script);
  startPlayTime(host.playTime, options.timeLimit, host.options.clock() - options.spent);
}

}  // namespace efield
