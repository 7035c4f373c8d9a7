/*
 * Watches the clock of a script's playback. After startPlayTime, the player calls checkPlayTime
 * again and again; it compares the player's position with the one last seen, then tests the time
 * limit, then whether the program has held an event too long.
 */
#include "session/playtime.h"

namespace efield {

namespace {

// The whole seconds of a span in nanoseconds.
std::string secondsOf(int64_t ns) { return std::to_string(ns / 1'000'000'000) + " s"; }

// The line that says the playback is stuck at event (null: the script is used up).
std::string describeStuck(const ScriptLine* event) {
  const std::string waited = secondsOf(stuckPlaybackNs);
  if (!event) {
    return "the script is used up and the program has been busy for " + waited +
           " (a run that does not end by itself?); end the script with \"wait N\" and a key to stop the run "
           "at its N-th poll, or give --timeout S";
  }
  return "script line " + std::to_string(event->line) + " has waited " + waited +
         ": the program is busy (a run that does not end by itself?) and takes it only when it next waits for "
         "input; put \"wait N\" before it to deliver it at the run's N-th poll";
}

}  // namespace

void startPlayTime(PlayTime& time, int64_t limit, int64_t now) { time = PlayTime{limit, now, now, 0, false}; }

PlayTimeCheck checkPlayTime(PlayTime& time, const ScriptPlayer& player, int64_t now, std::string& message) {
  // A changed position means a delivery, so the stuck clock restarts and a new stall can be told
  // again.
  if (player.next != time.next) {
    time.next = player.next;
    time.delivered = now;
    time.told = false;
  }
  // The limit counts from the start of the playback, and deliveries do not extend it.
  if (time.limit > 0 && now - time.started >= time.limit) {
    message = "timed out after " + secondsOf(time.limit) + " (--timeout) " +
              (scriptFinished(player) ? "with the whole script played"
                                      : "at script line " + std::to_string(player.script->lines[player.next].line) +
                                            ", which the program has not reached yet");
    return PlayTimeCheck::timedOut;
  }
  const ScriptLine* event = nextScriptEvent(player);
  const bool held = !event || event->wait < 0;  // with a wait, the event comes at its poll
  // Stuck is told once per position: an event held since second 3 is reported at the first check
  // from second 13 on.
  if (time.told || !held || now - time.delivered < stuckPlaybackNs) return PlayTimeCheck::going;
  time.told = true;
  message = describeStuck(event);
  return PlayTimeCheck::stuck;
}

}  // namespace efield
