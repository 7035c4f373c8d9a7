#pragma once
// The headless host: no window; plays a script deterministically. Its only clock watches
// the playback: it says so on stderr when a run holds the script's next event for long,
// and ends the program at a time limit.
#include <cstdint>

#include "session/script.h"

// How the headless host ends the program: with its status and a message ("script ended").
using HeadlessEnd = void (*)(int status, const char* message);

// Install the headless host playing script; end is called when the program ends. After
// timeLimit nanoseconds (0: never) the playback ends with status 4.
void startHeadlessHost(const Script& script, HeadlessEnd end, int64_t timeLimit = 0);
// Polls counted since the last delivery (for tests of the delivery rules).
long headlessPollsSinceDelivery();
