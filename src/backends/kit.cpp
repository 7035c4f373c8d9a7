#include "backends/kit.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/instruments.h"
#include "platform/mousedriver.h"
#include "platform/textscreen.h"
#include "session/route.h"

namespace efield {

namespace {

// The pace of the backend that runs: the events handed to the program release it.
Pace* releasedPace = nullptr;

// A probe moved is no input of the program's: a drag over a running test charge leaves it at its pace.
void releaseOnEvent(const InputEvent& event) {
  if (event.kind != InputKind::press && event.kind != InputKind::probe && releasedPace) releasePace(*releasedPace);
}

// A probe's marker held by the pointer: a press on it takes it, and it follows the pointer
// until a release away from where it was taken (a drag) or, when it was released where it
// was taken (a click, a finger's tap, Enter with the keyboard's pointer), until the next press.
struct ProbeHold {
  int probe = -1;            // the probe held, -1 for none
  int fromX = 0, fromY = 0;  // where the press took it
  bool pressed = false;      // the button that took it is still down
  bool dropping = false;     // a press has put it down, or the probes went away under it: its release is the hold's too
};
ProbeHold hold;

// Whether the left button's press or release at (x, y) works a probe's marker, not the program.
bool takeProbeButton(InputKind kind, int x, int y) {
  if (kind == InputKind::press) {
    // Probes taken away under a probe taken by a click let go of it.
    if (hold.probe >= 0 && !probesShown()) hold = ProbeHold{};
    if (hold.probe >= 0) {
      hold = ProbeHold{.dropping = true};
      return true;
    }
    const int probe = probeAt(x, y);
    if (probe < 0) return false;
    hold = ProbeHold{.probe = probe, .fromX = x, .fromY = y, .pressed = true};
    return true;
  }
  if (hold.dropping) {
    hold.dropping = false;
    return true;
  }
  if (hold.probe < 0) return false;
  hold.pressed = false;
  if (x != hold.fromX || y != hold.fromY) {
    dragProbe(x, y);
    hold = ProbeHold{};
  }
  return true;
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
  return pair.changedTop <= pair.changedBottom;
}

void swapFrames(FramePair& pair) { std::swap(pair.latest, pair.onScreen); }

void holdAtPace(Pace& pace, double (*nowMs)(), void (*wait)(double nowMs, double dueMs)) {
  double now = nowMs();
  const double due = countPacedPoll(pace, now);
  for (; now < due && !inputWaiting(); now = nowMs()) wait(now, due);
}

void startPace(Pace& pace, double stepsPerSecond) {
  setPace(pace, stepsPerSecond);
  releasedPace = &pace;
  const InputListener releaser{nullptr, nullptr, releaseOnEvent};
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
  if (button == 0 && takeProbeButton(kind, x, y)) return;
  queueInput(InputEvent{.kind = kind, .x = x, .y = y, .button = button});
}

void dragProbe(int x, int y) {
  if (hold.probe < 0) return;
  // The probes step aside with the views they belong to; one taken away lets go of its probe.
  if (!probesShown()) {
    hold = ProbeHold{.dropping = hold.pressed};
    return;
  }
  const Probe probe = Probe(hold.probe);
  if (instruments.probeX[hold.probe] != x || instruments.probeY[hold.probe] != y)
    queueInput(InputEvent{.kind = InputKind::probe, .x = x, .y = y, .probe = probe});
}

void queueLaunch(LaunchStart start) {
  // A charge of 0 feels no field, and a mass of 0 would move at once without bound.
  if (start.q == 0 || !(start.m > 0) || std::fabs(start.q) > largestTestCharge || start.m > largestTestMass ||
      std::fabs(start.vx) > fastestLaunch || std::fabs(start.vy) > fastestLaunch)
    return;
  start.x = instruments.probeX[int(Probe::a)];
  start.y = instruments.probeY[int(Probe::a)];
  queueInput(InputEvent{.kind = InputKind::launch, .launch = start});
}

void queueViewToggle(View view, bool shown) {
  queueInput(InputEvent{.kind = InputKind::view, .view = view, .shown = shown});
}

void queueMovingSwitch(bool moving) { queueInput(InputEvent{.kind = InputKind::moving, .shown = moving}); }

void queueChargeEdit(const ChargeEdit& edit) { queueInput(InputEvent{.kind = InputKind::edit, .edit = edit}); }

bool takeHandPress(int x, int y) {
  // A probe lies over the charges: a press on its marker, or one that puts a probe taken by
  // a click down, is the probe's.
  const bool probeHeld = hold.probe >= 0 && probesShown();
  return !probeHeld && probeAt(x, y) < 0 && holdChargeAt(x, y);
}

void takeHandMotion(int x, int y, bool grid) { moveHeldCharge(x, y, grid); }

bool takeHandRelease(int x, int y, bool grid) {
  const HeldCharge held = heldCharge();
  if (held.index < 0) return false;
  releaseHeldCharge();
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
    if (!panel.text || panel.text(-1, -1).empty()) continue;
    for (const PanelRequest& request : panel.requests)
      if (request.named) return true;
  }
  return false;
}

}  // namespace efield
