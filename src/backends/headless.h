#pragma once
// The headless backend: no window; plays a script deterministically. Its only clock watches
// the playback: it says so when a run holds the script's next event for long (or runs on
// after the script), and ends the program at a time limit. The smallest backend, and the
// template a new one starts from: its state in one record, a Backend of its own functions,
// and the input route started over it (a backend that shows the screen adds backends/kit.h).
#include <cstdint>

#include "platform/display.h"
#include "session/script.h"

namespace efield {

// How the headless backend ends the program: with its status and a message ("script ended").
using HeadlessEnd = void (*)(int status, const char* message);

// How the headless backend keeps time.
struct HeadlessOptions {
  int64_t timeLimit = 0;                         // end the playback after this many ns with status 4; 0: never
  int64_t (*clock)() = nullptr;                  // the playback's clock in ns; null: the system's steady clock
  void (*stuck)(const char* message) = nullptr;  // told that the playback is stuck; null: one line on stderr
  DrawVectorPicture svg = nullptr;               // how snaps to .svg files are drawn; null: they fail
  int64_t spent = 0;                             // ns of the time limit spent before the playback (reading its script)
};

// Start the input route over the headless backend, playing script; end is called when the program ends.
void startHeadlessBackend(const Script& script, HeadlessEnd end, const HeadlessOptions& options = {});

}  // namespace efield
