#include "hosts/headless_host.h"

#include <cstdlib>

#include "platform/host.h"

namespace {

ScriptPlayer player;               // the script being played
HeadlessEnd endHandler = nullptr;  // told how the program ends

// End the program through the handler; should the handler return, the process ends here.
[[noreturn]] void finish(int status, const char* message) {
  endHandler(status, message);
  std::exit(status);
}

// The program asked for input: one more poll.
void countPoll() { countScriptPoll(player); }

// The program waits: hand it the next event, or end when the script is used up.
void deliverAtWait() {
  if (!playScriptAtWait(player)) finish(3, "script ended");
}

// No screen to show and no clock to wait for.
void skipFrame() {}

// The program ends itself (Exit, or a failed snap).
void endWith(int status) { finish(status, nullptr); }

}  // namespace

void startHeadlessHost(const Script& script, HeadlessEnd end) {
  player = ScriptPlayer{&script, 0, 0};
  endHandler = end;
  installHost(Host{countPoll, deliverAtWait, skipFrame, endWith});
}

long headlessPollsSinceDelivery() { return player.polls; }
