#include "session/route.h"

#include <cstdio>
#include <deque>

#include "platform/host.h"

namespace {

// The route and what waits on it.
struct Route {
  Backend backend{};               // the host behind the route
  ScriptPlayer player;             // playback of the start script
  bool playing = false;            // the start script is still being played
  std::deque<InputEvent> queued;   // the user's events not yet handed to the program
};
Route route;

// Hand the oldest queued event to the program.
void deliverQueued() {
  if (route.queued.empty()) return;
  const InputEvent event = route.queued.front();
  route.queued.pop_front();
  deliverInput(event);
}

// A poll: the script's event when its `wait N` has come, else one of the user's; then the
// backend's turn. While the script plays, the user's events wait for it to end.
void pollRoute() {
  tellInputPoll();
  if (route.playing) {
    countScriptPoll(route.player);
  } else {
    deliverQueued();
  }
  route.backend.poll();
}

// A wait: the script's next event, or the user's next one, sleeping until there is one.
// Once the script is used up, the user takes over at the next wait (or the backend ends);
// the user's own input, taken meanwhile, takes over at once.
void idleRoute() {
  tellInputWait();
  if (route.playing) {
    route.backend.idle(false);
    if (!route.playing) return deliverQueued();
    if (playScriptAtWait(route.player)) return;
    route.playing = false;
    if (route.backend.scriptEnded) route.backend.scriptEnded();
    return;
  }
  route.backend.idle(route.queued.empty());
  deliverQueued();
}

// The user's input while the start script plays: the playback ends here.
void handOverToUser() {
  if (!route.playing) return;
  route.playing = false;
  if (const ScriptLine* dropped = nextScriptEvent(route.player)) {
    std::fprintf(stderr, "efield: the user's input ends the script before its line %d; the rest of it is not played\n",
                 dropped->line);
  }
}

}  // namespace

void startInputRoute(const Backend& backend, const Script* script) {
  route.backend = backend;
  route.player = ScriptPlayer{script, backend.savePicture, 0, 0};
  route.playing = script != nullptr;
  route.queued.clear();
  installHost(Host{pollRoute, idleRoute, backend.frame, backend.end});
}

void queueInput(const InputEvent& event) {
  handOverToUser();
  route.queued.push_back(event);
}

const ScriptPlayer& scriptPlayback() { return route.player; }

bool inputWaiting() { return !route.playing && !route.queued.empty(); }

long pollsSinceDelivery() { return route.player.polls; }
