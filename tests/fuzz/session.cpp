// Playing a fuzzed session: the headless backend plays the script, and the fuzzer, listening
// to the input, checks the shared state after every event delivered.
//
// Three commands of the main loop are watched through its observer: the placement, during
// whose prompt the newest charge has no value yet; the field-line run, which must hand the
// charge table back as it found it; and the equipotential run, which must never start with
// a potential of 0.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fuzz.h"
#include "backends/headless.h"
#include "session/playtime.h"
#include "session/recorder.h"
#include "session/route.h"
#include "session/script.h"
#include "scenario.h"
#include "app/mainloop.h"

namespace efield {

namespace {

// The playback's clock goes by the session's polls, so that a session ends the same way
// every time. At this pace the headless backend finds the playback stuck after 2 million
// polls without the program taking the event it holds (or with none left); an event
// behind a wait comes far sooner, so only a run that nothing stops gets there, and the
// fuzzer then ends the session with status 4, as --timeout would. A session that runs to
// the time limit, an hour of this clock, without being found stuck has hung unseen.
constexpr int64_t nsPerPoll = stuckPlaybackNs / 2'000'000;
constexpr int64_t longestSessionNs = int64_t(3600) * 1'000'000'000;

// Thrown by the host to get out of the program, which never returns.
struct SessionEnd {
  int status;
};

// The session being played.
struct Session {
  Script script;              // the parsed script; the host plays it
  std::vector<int> eventLines;  // the script line of each of its events, in order
  SessionWatch watch;         // what the watched operations report
  SessionResult result;       // counts and the first failure
};
Session session;

// The line of the event delivered last, for messages.
int deliveredLine() {
  const long delivered = session.result.events;
  return delivered > 0 && delivered <= long(session.eventLines.size()) ? session.eventLines[delivered - 1] : 0;
}

// Record the first failure and end the session.
[[noreturn]] void failSession(const std::string& what) {
  session.result.failure = "after line " + std::to_string(deliveredLine()) + ": " + what;
  throw SessionEnd{-1};
}

// Note how far the session has taken the charge count and the settings.
void noteReach() {
  SessionResult& r = session.result;
  r.mostCharges = std::max<int>(r.mostCharges, program.charges.chargeCount);
  for (int16_t Settings::*field : settingFields) {
    r.lowest.*field = std::min(r.lowest.*field, program.settings.*field);
    r.highest.*field = std::max(r.highest.*field, program.settings.*field);
  }
}

// Check the shared state; a broken invariant ends the session.
void checkState() {
  noteReach();
  const std::string broken = findBrokenInvariant(program.charges, program.settings, session.watch);
  if (!broken.empty()) failSession(broken);
}

// An input poll of the program.
void notePoll(long polls) { session.result.polls += polls; }

// An event is handed to the program: the state it finds must hold.
void noteEvent(const InputEvent&) {
  ++session.result.events;
  checkState();
}

// The session's clock, in ns.
int64_t sessionClock() { return session.result.polls * nsPerPoll; }

// The playback is stuck: the session ends here, counted apart from failures.
[[noreturn]] void endStuckSession(const char* message) {
  session.result.stuck = message;
  throw SessionEnd{4};
}

// How the fuzzer listens to the input.
constexpr InputListener sessionListener{notePoll, nullptr, noteEvent};

[[noreturn]] void endSession(int status, const char* message) {
  if (status == 4) failSession(std::string("the playback ran on without being found stuck: ") + message);
  session.result.endedEarly = !describeUnplayedLines().empty();
  throw SessionEnd{status};
}

// Whether charge lies where the placement puts charges, with a value it can store.
bool validCharge(const Charge& c, bool valueGiven) {
  const bool placed = 0 <= c.x && c.x <= 640 && 81 <= c.y && c.y <= 480;
  const double typed = c.q * 10;
  const bool stored = std::fabs(typed) >= 0.5 && std::fabs(typed) < 99.5 && std::fabs(typed - std::round(typed)) < 1e-9;
  return placed && (!valueGiven || stored);
}

// Whether b holds the charges of a with every value negated.
bool negatedCharges(const ChargeTable& a, const ChargeTable& b) {
  if (a.chargeCount != b.chargeCount) return false;
  for (int i = 1; i <= a.chargeCount; ++i) {
    const Charge &p = a.slots[i], &n = b.slots[i];
    if (p.x != n.x || p.y != n.y || p.q != -n.q) return false;
  }
  return true;
}

// Whether value lies in low to high.
bool within(int value, int low, int high) { return low <= value && value <= high; }

}  // namespace

std::string findBrokenInvariant(const ChargeTable& charges, const Settings& s, const SessionWatch& watch) {
  const int count = charges.chargeCount;
  if (!within(count, 0, maxCharges)) return "chargeCount is " + std::to_string(count);
  for (int i = 1; i <= count; ++i) {
    const bool valueGiven = !(watch.placing && i == count);
    const Charge& c = charges.slots[i];
    if (!validCharge(c, valueGiven)) {
      return "charge " + std::to_string(i) + " is at (" + std::to_string(c.x) + ", " + std::to_string(c.y) +
             ") with q = " + std::to_string(c.q);
    }
  }
  struct Range {
    const char* name;
    int value, low, high;
  };
  const Range ranges[] = {{"chargeRadius", s.chargeRadius, 2, 6},       {"gridColor", s.gridColor, 0, 15},
                          {"gridColumns", s.gridColumns, 5, 28},        {"fieldLineColor", s.fieldLineColor, 0, 15},
                          {"equipotentialColor", s.equipotentialColor, 0, 15},
                          {"backgroundColor", s.backgroundColor, 0, 15}, {"fieldLineLimit", s.fieldLineLimit, 1, 98}};
  for (const Range& r : ranges) {
    if (!within(r.value, r.low, r.high)) return std::string(r.name) + " is " + std::to_string(r.value);
  }
  if (s.hideChargeValue != 0 && s.hideChargeValue != 10) return "hideChargeValue is " + std::to_string(s.hideChargeValue);
  if (s.backgroundColor == 10) return "backgroundColor is 10";
  if (watch.fieldLineRun && !sameCharges(charges, watch.tableBeforeRun) &&
      !negatedCharges(charges, watch.tableBeforeRun)) {
    return "the field-line run changed the charge table";
  }
  return "";
}

namespace {

// A watched command is about to start.
void noteCommandStart(WatchedCommand command, int typedPotential) {
  switch (command) {
    case WatchedCommand::placement:
      session.watch.placing = true;
      break;
    case WatchedCommand::fieldLineRun:
      ++session.result.fieldLineRuns;
      session.watch.tableBeforeRun = program.charges;
      session.watch.fieldLineRun = true;
      break;
    case WatchedCommand::equipotentialRun:
      ++session.result.equipotentialRuns;
      if (typedPotential == 0) failSession("the equipotential run starts with potential 0");
      break;
    case WatchedCommand::chargeEdit:
    case WatchedCommand::undo:
    case WatchedCommand::redo:
      break;
  }
}

// A watched command has ended.
void noteCommandEnd(WatchedCommand command, int) {
  switch (command) {
    case WatchedCommand::placement:
      session.watch.placing = false;
      break;
    case WatchedCommand::fieldLineRun:
      session.watch.fieldLineRun = false;
      if (!sameCharges(program.charges, session.watch.tableBeforeRun)) failSession("the field-line run changed the charge table");
      break;
    case WatchedCommand::equipotentialRun:
    case WatchedCommand::chargeEdit:
    case WatchedCommand::undo:
    case WatchedCommand::redo:
      break;
  }
}

}  // namespace

SessionResult playSession(const std::string& script, const char* recordPath) {
  session.result = SessionResult{};
  session.watch = SessionWatch{};
  std::string error;
  if (!parseScript(script, session.script, error)) {
    session.result.failure = "the generated script does not parse: " + error;
    return session.result;
  }
  session.eventLines.clear();
  for (const ScriptLine& line : session.script.lines)
    if (!line.snap) session.eventLines.push_back(line.line);
  resetProgram();
  startHeadlessBackend(session.script, endSession, HeadlessOptions{longestSessionNs, sessionClock, endStuckSession});
  addInputListener(sessionListener);
  observeCommands(CommandObserver{noteCommandStart, noteCommandEnd});
  if (recordPath && !openRecording(recordPath, true, error)) {
    session.result.failure = "cannot record: " + error;
    return session.result;
  }
  try {
    checkState();
    startRecording();
    runProgram();
  } catch (const SessionEnd& end) {
    session.result.status = end.status;
  }
  closeRecording();
  removeInputListener(sessionListener);
  observeCommands(CommandObserver{});
  if (session.result.failure.empty()) {
    const std::string broken = findBrokenInvariant(program.charges, program.settings, session.watch);
    if (!broken.empty()) session.result.failure = "at the end: " + broken;
  }
  return session.result;
}

}  // namespace efield
