#include "hosts/headless_host.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/host.h"
#include "session/playtime.h"

namespace {

constexpr unsigned pollsPerClockRead = 4096;  // a clock read costs about as much as a run's step

ScriptPlayer player;               // the script being played
PlayTime playTime;                 // its clock
unsigned pollsToClock = 0;         // polls until the clock is read again
HeadlessEnd endHandler = nullptr;  // told how the program ends

// End the program through the handler; should the handler return, the process ends here.
[[noreturn]] void finish(int status, const char* message) {
  endHandler(status, message);
  std::exit(status);
}

int64_t clockNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Look at the playback's clock: say that it is stuck, or end it at its time limit.
void watchPlayTime() {
  std::string message;
  switch (checkPlayTime(playTime, player, clockNow(), message)) {
    case PlayTimeCheck::going:
      break;
    case PlayTimeCheck::stuck:
      std::fprintf(stderr, "efield: %s\n", message.c_str());
      break;
    case PlayTimeCheck::timedOut:
      finish(4, message.c_str());
  }
}

// The program asked for input: one more poll, and now and then a look at the clock.
void countPoll() {
  countScriptPoll(player);
  if (++pollsToClock < pollsPerClockRead) return;
  pollsToClock = 0;
  watchPlayTime();
}

// The program waits: hand it the next event, or end when the script is used up.
void deliverAtWait() {
  watchPlayTime();
  if (!playScriptAtWait(player)) finish(3, "script ended");
}

// No screen to show and no frame to wait for.
void skipFrame() {}

// The program ends itself (Exit, or a failed snap).
void endWith(int status) { finish(status, nullptr); }

}  // namespace

void startHeadlessHost(const Script& script, HeadlessEnd end, int64_t timeLimit) {
  player = ScriptPlayer{&script, 0, 0};
  startPlayTime(playTime, timeLimit, clockNow());
  pollsToClock = 0;
  endHandler = end;
  installHost(Host{countPoll, deliverAtWait, skipFrame, endWith});
}

long headlessPollsSinceDelivery() { return player.polls; }
