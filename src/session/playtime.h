#pragma once
// The time a played script takes. A program busy in a run takes the next event only at
// its `wait N`, else when it next waits for input; a long run (field lines out to the
// largest bound) then holds the event until it ends, or runs on after the script is used
// up. Whoever plays the script is told once when that has gone on for a while, and a time
// limit, when one is set, ends the playback.
#include <cstdint>
#include <string>

#include "session/script.h"

namespace efield {

// How long the program goes without taking the event it holds (or with none left) before
// the player is told, in nanoseconds.
constexpr int64_t stuckPlaybackNs = 10'000'000'000;

// The clock of a playback, as the player last looked at it.
struct PlayTime {
  int64_t limit = 0;      // the longest playback in nanoseconds (--timeout); 0: no limit
  int64_t started = 0;    // clock at the start of the playback
  int64_t delivered = 0;  // clock when the player was first seen at its position
  size_t next = 0;        // the player's position then
  bool told = false;      // the player has been told of a stuck playback since
};

// What the clock says of a playback.
enum class PlayTimeCheck { going, stuck, timedOut };

// Start the clock of a playback at now, with a limit in nanoseconds (0: none).
void startPlayTime(PlayTime& time, int64_t limit, int64_t now);
// Look at the clock of player's playback at now: stuck once the program has held the next
// event (or run on with none left) for stuckPlaybackNs, again only after a delivery;
// timedOut once the limit has passed. Both with the one line to say, naming the script line.
PlayTimeCheck checkPlayTime(PlayTime& time, const ScriptPlayer& player, int64_t now, std::string& message);

}  // namespace efield
