#include "hosts/headless_host.h"

#include <cstdlib>

#include "session/png.h"
#include "session/route.h"

namespace {

HeadlessEnd endHandler = nullptr;  // told how the program ends

// End the program through the handler; should the handler return, the process ends here.
[[noreturn]] void finish(int status, const char* message) {
  endHandler(status, message);
  std::exit(status);
}

// No outside world to take events from, no screen to show and no clock to wait for.
void skipPoll() {}
void skipIdle(bool) {}
void skipFrame() {}

// The program ends itself (Exit, or a failed snap).
void endWith(int status) { finish(status, nullptr); }

// The script is used up: there is nothing more to wait for.
void endWithScript() { finish(3, "script ended"); }

}  // namespace

void startHeadlessHost(const Script& script, HeadlessEnd end) {
  endHandler = end;
  startInputRoute(Backend{skipPoll, skipIdle, skipFrame, endWith, writePng, endWithScript}, &script);
}
