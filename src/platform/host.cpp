#include "platform/host.h"

#include <cstdlib>

namespace efield {

namespace {
void ignore() {}
[[noreturn]] void exitWith(int status) { std::exit(status); }
Host activeHost{ignore, ignore, ignore, exitWith};
}  // namespace

void installHost(const Host& host) { activeHost = host; }
const Host& installedHost() { return activeHost; }
void pollHost() { activeHost.poll(); }
long quietPolls() { return activeHost.quiet ? activeHost.quiet() : 0; }
void passPolls(long polls) {
  if (activeHost.pass) activeHost.pass(polls);
}
void idleHost() { activeHost.idle(); }
void waitFrame() { activeHost.frame(); }

void endProgram(int status) {
  activeHost.end(status);
  std::exit(status);  // a host's end never returns; this keeps the promise if one does
}

}  // namespace efield
