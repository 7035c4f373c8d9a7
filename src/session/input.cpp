/*
 * Keeps the input listeners in one shared list and passes input on. A keystroke or mouse event
 * reaches both the listeners and the keyboard or mouse driver, while polls and waits concern the
 * listeners alone.
 */
#include "session/input.h"

#include <algorithm>

#include "platform/keyboard.h"
#include "platform/mousedriver.h"

namespace {

constexpr int mostListeners = 4;

// Those listening, in the order they started. A poll passes here millions of times a
// second during a run, so the list is a small array.
struct Listeners {
  InputListener at[mostListeners];
  int count = 0;
};
Listeners listeners;

}  // namespace

void addInputListener(const InputListener& listener) {
  // With all four places taken, the new listener is left out; duplicates are not looked for.
  if (listeners.count < mostListeners) listeners.at[listeners.count++] = listener;
}

void removeInputListener(const InputListener& listener) {
  InputListener* end = listeners.at + listeners.count;
  InputListener* found = std::find(listeners.at, end, listener);
  if (found == end) return;
  // Closing the gap keeps the starting order: of three listeners, removing the first copies places
  // 1 and 2 to 0 and 1.
  std::copy(found + 1, end, found);
  --listeners.count;
}

void deliverInput(const InputEvent& event) {
  for (int i = 0; i < listeners.count; ++i)
    if (listeners.at[i].delivered) listeners.at[i].delivered(event);
  switch (event.kind) {
    case InputKind::key:
      pushKeystroke(event.key);
      break;
    case InputKind::click:
      // A click is a whole stroke of the left button at one position.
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
  }
}

void tellInputPoll() {
  for (int i = 0; i < listeners.count; ++i)
    if (listeners.at[i].poll) listeners.at[i].poll();
}

void tellInputWait() {
  for (int i = 0; i < listeners.count; ++i)
    if (listeners.at[i].wait) listeners.at[i].wait();
}
