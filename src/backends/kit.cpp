/*
 * Finds which rows of a new frame changed, holds the program back to a chosen pace, and turns
 * buttons, switches and hand gestures into queued input events. A drag moves the held charge
 * directly, but its outcome goes through the queue as an edit. startPace stores a pointer to the
 * caller's Pace, which must therefore outlive the input that follows; until then events release
 * nothing and polls count as unheld.
 */
#include "backends/kit.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/mousedriver.h"
#include "platform/textscreen.h"
#include "session/route.h"

namespace efield {

namespace {

// The pace of the backend that runs: the events handed to the program release it.
Pace* releasedPace = nullptr;

void releaseOnEvent(const InputEvent& event) {
  if (event.kind != InputKind::press && releasedPace) releasePace(*releasedPace);
}

// A release this close to its press (pixels each way) is a tap, not a drag.
constexpr int tapSlack = 2;

}  // namespace

bool renderChangedRows(FramePair& pair) {
  renderFrame(*pair.latest);
  const Frame& a = *pair.latest;
  const Frame& b = *pair.onScreen;
  // Frames of different sizes differ in every row.
  pair.changedTop = 0;
  pair.changedBottom = a.height - 1;
  if (a.width == b.width && a.height == b.height) {
    const auto same = [&](int row) { return std::memcmp(a.pixels[row], b.pixels[row], sizeof a.pixels[row]) == 0; };
    while (pair.changedTop <= pair.changedBottom && same(pair.changedTop)) ++pair.changedTop;
    while (pair.changedBottom >= pair.changedTop && same(pair.changedBottom)) --pair.changedBottom;
  }
  // Identical frames of 480 rows leave changedTop at 480 and changedBottom at 479, so this is
  // false; a change in row 5 alone leaves both at 5.
  return pair.changedTop <= pair.changedBottom;
}

// Only the pointers change places, so the next render overwrites the frame that was on screen
// before.
void swapFrames(FramePair& pair) { std::swap(pair.latest, pair.onScreen); }

void holdAtPace(Pace& pace, double (*nowMs)(), void (*wait)(double nowMs, double dueMs)) {
  double now = nowMs();
  // The poll is counted once, outside the loop: a wait that wakes early only reads the clock
  // again.
  const double due = countPacedPoll(pace, now);
  for (; now < due && !inputWaiting(); now = nowMs()) wait(now, due);
}

void startPace(Pace& pace, double stepsPerSecond) {
  setPace(pace, stepsPerSecond);
  releasedPace = &pace;
  const InputListener releaser{nullptr, nullptr, releaseOnEvent};
  // Removing first keeps a second start from registering the listener twice.
  removeInputListener(releaser);
  addInputListener(releaser);
}

long pollsUnheld() { return releasedPace && releasedPace->stepsPerSecond > 0 ? 0 : LONG_MAX; }

bool followCursor(bool& shown) {
  const bool wanted = videoMode == VideoMode::graphics && mouseCursorVisible();
  if (wanted == shown) return false;
  shown = wanted;
  return true;
}

void queueButton(InputKind kind, int x, int y, int button) {
  queueInput(InputEvent{.kind = kind, .x = x, .y = y, .button = button});
}

void queueViewToggle(View view, bool shown) {
  queueInput(InputEvent{.kind = InputKind::view, .view = view, .shown = shown});
}

void queueMovingSwitch(bool moving) { queueInput(InputEvent{.kind = InputKind::moving, .shown = moving}); }

void queueChargeEdit(const ChargeEdit& edit) { queueInput(InputEvent{.kind = InputKind::edit, .edit = edit}); }

bool takeHandPress(int x, int y) { return holdChargeAt(x, y); }

void takeHandMotion(int x, int y, bool grid) { moveHeldCharge(x, y, grid); }

bool takeHandRelease(int x, int y, bool grid) {
  // Copied before the hand lets go, since the edit below still needs where the charge came from.
  const HeldCharge held = heldCharge();
  if (held.index < 0) return false;
  releaseHeldCharge();
  // From (100, 100), a release at (102, 98) is a tap and one at (103, 100) a move.
  const bool tap = std::abs(x - held.fromX) <= tapSlack && std::abs(y - held.fromY) <= tapSlack;
  queueChargeEdit(tap ? ChargeEdit{.kind = EditKind::edit, .x = held.fromX, .y = held.fromY}
                      : ChargeEdit{.kind = EditKind::move, .x = held.fromX, .y = held.fromY, .toX = x, .toY = y, .grid = grid});
  return true;
}

bool removeChargeAt(int x, int y) {
  if (grabAt(x, y) < 0) return false;
  queueChargeEdit(ChargeEdit{.kind = EditKind::remove, .x = x, .y = y});
  return true;
}

// Empty texts add no separator: "A", "" and "B" joined with ", " give "A, B".
std::string panelText(Panels panels, PanelPlace place, int x, int y, const char* between) {
  std::string text;
  for (const Panel& panel : panels) {
    if (panel.place != place || !panel.text) continue;
    const std::string shown = panel.text(x, y);
    if (shown.empty()) continue;
    if (!text.empty()) text += between;
    text += shown;
  }
  return text;
}

bool panelsHandIn(Panels panels) {
  for (const Panel& panel : panels) {
    // Asked without a pixel (-1, -1), so a panel with text only over the picture does not count.
    if (!panel.text || panel.text(-1, -1).empty()) continue;
    for (const PanelRequest& request : panel.requests)
      if (request.named) return true;
  }
  return false;
}

}  // namespace efield
