#pragma once
// The session fuzzer: random scripts played against the whole program on a host of its
// own, which checks the invariants of the shared state after every delivered event.
#include <cstdint>
#include <string>

#include "model/state.h"

namespace efield {

// A random session for seed, as the text of a script; the same seed gives the same text.
std::string generateSession(uint64_t seed);

// The settings that the dialog edits, each a 16-bit field.
inline constexpr int16_t Settings::*settingFields[] = {
    &Settings::hideChargeValue, &Settings::chargeRadius,       &Settings::gridColor,       &Settings::gridColumns,
    &Settings::fieldLineColor,  &Settings::equipotentialColor, &Settings::backgroundColor, &Settings::fieldLineLimit};

// What the fuzzer knows of the program besides its shared state.
struct SessionWatch {
  bool placing = false;        // the placement prompt is open: the newest charge has no value yet
  bool fieldLineRun = false;   // a field-line run is going on
  ChargeTable tableBeforeRun;  // the charge table as that run found it
};

// The first invariant that the charges and settings break, told in words; "" when all hold.
std::string findBrokenInvariant(const ChargeTable& charges, const Settings& settings, const SessionWatch& watch);

// How one session went.
struct SessionResult {
  int status = -1;      // exit status the program ended with; 4 when it was ended as stuck
  bool endedEarly = false;  // the program ended (Exit) with lines of the script left: status 3
  std::string failure;  // the broken invariant, with its script line; "" if none
  std::string stuck;    // why the session was ended as stuck, as the player was told; "" if it was not
  long events = 0;      // events delivered
  long polls = 0;       // input polls counted
  int fieldLineRuns = 0;      // field-line runs started
  int equipotentialRuns = 0;  // equipotential runs started
  int mostCharges = 0;        // the largest chargeCount seen
  Settings lowest, highest;   // each setting's smallest and largest value seen
};

// Play script against the whole program from its start, checking after every delivered
// event; with recordPath, the session is recorded into that file as the program would.
SessionResult playSession(const std::string& script, const char* recordPath = nullptr);

}  // namespace efield
