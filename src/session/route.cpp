#include "session/route.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <deque>

#include "platform/hand.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mousedriver.h"

namespace efield {

namespace {

constexpr int mostListeners = 4;

// Those listening, in the order they started. A poll passes here millions of times a
// second during a run, so the list is a small array in this file, looked through inline.
struct Listeners {
  InputListener at[mostListeners];
  int count = 0;
};
Listeners listeners;

// Tell the listeners that the program has polled for input, polls times.
void tellPolls(long polls) {
  for (int i = 0; i < listeners.count; ++i)
    if (listeners.at[i].poll) listeners.at[i].poll(polls);
}

// Tell the listeners that the program waits for input.
void tellWait() {
  for (int i = 0; i < listeners.count; ++i)
    if (listeners.at[i].wait) listeners.at[i].wait();
}

// The route and what waits on it.
struct Route {
  Backend backend{};               // the host behind the route
  ScriptPlayer player;             // playback of the start script
  bool playing = false;            // the start script is still being played
  std::deque<InputEvent> queued;   // the user's events not yet handed to the program
  bool handedOver = false;         // the last poll handed the program an event
};
Route route;

// Hand event to the program when there is one; whether there was.
bool deliverDue(const InputEvent* event) {
  if (event) deliverInput(*event);
  return event != nullptr;
}

// Hand the oldest queued event to the program; whether there was one.
bool deliverQueued() {
  if (route.queued.empty()) return false;
  const InputEvent event = route.queued.front();
  route.queued.pop_front();
  deliverInput(event);
  return true;
}

// A poll: while the script plays, its event when its `wait N` has come; once the user has
// taken over, the oldest of the user's events; then the backend's turn.
void pollRoute() {
  tellPolls(1);
  route.handedOver = route.playing ? deliverDue(countScriptPoll(route.player)) : deliverQueued();
  route.backend.poll(1);
}

// Polls counted at once, none of which hands anything over (quietRoutePolls said so); then
// the backend's one turn for them all.
void passRoutePolls(long polls) {
  tellPolls(polls);
  if (route.playing) countQuietScriptPolls(route.player, polls);
  route.backend.poll(polls);
}

// A wait: the script's next event, or the user's next one, sleeping until there is one.
// Once the script is used up, the user takes over at the next wait (or the backend ends);
// the user's own input, taken meanwhile, takes over at once.
void idleRoute() {
  tellWait();
  if (route.playing) {
    route.backend.idle(false);
    if (!route.playing) {
      route.handedOver = deliverQueued();
      return;
    }
    route.handedOver = deliverDue(playScriptAtWait(route.player));
    if (route.handedOver) return;
    route.playing = false;
    if (route.backend.scriptEnded) route.backend.scriptEnded();
    return;
  }
  route.backend.idle(route.queued.empty());
  route.handedOver = deliverQueued();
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

// The program ends itself: while lines of the start script remain (an Exit with lines after
// it), it has not played the session the script holds, and that is a failure: one line,
// status 3, in every backend.
void endRoute(int status) {
  const std::string unplayed = describeUnplayedLines();
  if (status == 0 && !unplayed.empty()) {
    std::fprintf(stderr, "efield: %s\n", unplayed.c_str());
    route.backend.end(3);
  }
  route.backend.end(status);
}

}  // namespace

std::string describeUnplayedLines() {
  if (!route.playing || scriptFinished(route.player)) return "";
  const std::vector<ScriptLine>& lines = route.player.script->lines;
  const size_t next = route.player.next;
  const int ended = next > 0 ? lines[next - 1].line : 0;
  return "the program ended at line " + std::to_string(ended) + "; lines " + std::to_string(lines[next].line) +
         "… were not played";
}

void startInputRoute(const Backend& backend, const Script* script) {
  route.backend = backend;
  route.player = ScriptPlayer{script, backend.savePicture, 0, 0};
  route.playing = script != nullptr;
  route.queued.clear();
  route.handedOver = false;
  installHost(Host{pollRoute, idleRoute, backend.frame, endRoute, quietRoutePolls, passRoutePolls});
}

long quietRoutePolls() {
  if (route.handedOver) return 0;
  const long backend = route.backend.quiet ? route.backend.quiet() : LONG_MAX;
  const long own = route.playing ? quietScriptPolls(route.player) : route.queued.empty() ? LONG_MAX : 0;
  return own < backend ? own : backend;
}

void queueInput(const InputEvent& event) {
  handOverToUser();
  route.queued.push_back(event);
}

const ScriptPlayer& scriptPlayback() { return route.player; }

bool inputWaiting() { return !route.playing && !route.queued.empty(); }

long pollsSinceDelivery() { return route.player.polls; }

void deliverInput(const InputEvent& event) {
  for (int i = 0; i < listeners.count; ++i)
    if (listeners.at[i].delivered) listeners.at[i].delivered(event);
  switch (event.kind) {
    case InputKind::key:
      pushKeystroke(event.key);
      break;
    case InputKind::click:
      moveMouse(event.x, event.y);
      pressMouseButton(0, event.x, event.y);
      releaseMouseButton(0, event.x, event.y);
      break;
    case InputKind::press:
      pressMouseButton(event.button, event.x, event.y);
      break;
    case InputKind::release:
      releaseMouseButton(event.button, event.x, event.y);
      break;
    case InputKind::view:
      showView(event.view, event.shown);
      break;
    case InputKind::moving:
      setChargesMoving(event.shown);
      break;
    case InputKind::edit:
      postChargeEdit(event.edit);
      break;
  }
}

void addInputListener(const InputListener& listener) {
  if (listeners.count < mostListeners) listeners.at[listeners.count++] = listener;
}

void removeInputListener(const InputListener& listener) {
  InputListener* end = listeners.at + listeners.count;
  InputListener* found = std::find(listeners.at, end, listener);
  if (found == end) return;
  std::copy(found + 1, end, found);
  --listeners.count;
}

}  // namespace efield
