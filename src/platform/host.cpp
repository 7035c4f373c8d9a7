#include "platform/host.h"

#include <cstdlib>

namespace {
void ignore() {}
[[noreturn]] void exitWith(int status) { std::exit(status); }
Host activeHost{ignore, ignore, ignore, exitWith};
HostWatcher watcher{ignore, ignore};
}  // namespace

void installHost(const Host& host) { activeHost = host; }
const Host& installedHost() { return activeHost; }
void watchHost(const HostWatcher& watching) {
  watcher = HostWatcher{watching.poll ? watching.poll : ignore, watching.wait ? watching.wait : ignore};
}
// The watcher counts the polls and waits here, where every host sees them, exactly as the
// script player counts them.
void pollHost() {
  watcher.poll();
  activeHost.poll();
}
void idleHost() {
  watcher.wait();
  activeHost.idle();
}
void waitFrame() { activeHost.frame(); }

void endProgram(int status) {
  activeHost.end(status);
  std::exit(status);  // a host's end never returns; this keeps the promise if one does
}
