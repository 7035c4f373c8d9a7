#include "platform/host.h"

#include <cstdlib>

#include "platform/recorder.h"

namespace {
void ignore() {}
[[noreturn]] void exitWith(int status) { std::exit(status); }
Host activeHost{ignore, ignore, ignore, exitWith};
}  // namespace

void installHost(const Host& host) { activeHost = host; }
// A recording counts the polls and waits here, where every host sees them, exactly as the
// script player counts them.
void pollHost() {
  countRecordedPoll();
  activeHost.poll();
}
void idleHost() {
  countRecordedWait();
  activeHost.idle();
}
void waitFrame() { activeHost.frame(); }

void endProgram(int status) {
  activeHost.end(status);
  std::exit(status);  // a host's end never returns; this keeps the promise if one does
}
