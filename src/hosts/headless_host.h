#pragma once
// The headless host: no window and no clock; plays a script deterministically.
#include "session/script.h"

// How the headless host ends the program: with its status and a message ("script ended").
using HeadlessEnd = void (*)(int status, const char* message);

// Install the headless host playing script; end is called when the program ends.
void startHeadlessHost(const Script& script, HeadlessEnd end);
