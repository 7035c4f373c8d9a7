#include "equipotential/tracer.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "equipotential/potential.h"
#include "equipotential/potentialfield.h"
#include "model/state.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/messages.h"
#include "ui/mouse.h"
#include "ui/screen.h"

namespace efield {

// Slots 3 to 30 of the history form the ring; historyPos 2 means "nothing written yet".
constexpr int16_t historyStart = 2;
constexpr int16_t historyEnd = 30;
// Level steps in a row after which the line is given up as inaccurate.
constexpr int16_t levelRunLimit = 1000;
// Steps a trace makes before it may close or cover later start points.
constexpr int16_t stepsBeforeClosing = 10;

// The neighbours examined in one step, as offsets from the current pixel.
struct SearchWindow {
  int dxMin = -1;  // leftmost column offset, -1 or 0
  int dxMax = 1;   // rightmost column offset, 0 or 1
  int dyMin = -1;  // top row offset, -1 or 0
  int dyMax = 1;   // bottom row offset, 0 or 1
};

// Everything a trace's next steps depend on but its count of steps: the history ring and
// its position, the current pixel, the window, the step phase and the level count, one
// after another.
using Walk = std::array<int16_t, 2 * (historyEnd + 1) + 1 + 2 + 4 + 2>;

// Brent's search for a cycle of a trace's walk: the walk kept after 1, 2, 4, 8, … steps,
// compared with the walk after every later step. The walk comes back to the one kept after
// a whole number of its cycles, so the trace goes round for ever when it does and either no
// candidate of the steps since came near the start (nothing else would ever end the trace)
// or the count of steps is the same as well (the whole state repeats).
struct WalkCycleWatch {
  Walk kept{};                // the walk kept to compare with
  int32_t keptSteps = 0;      // the count of steps when it was kept
  uint64_t since = 0;         // steps made since
  uint64_t keepAfter = 1;     // the steps after which the next walk is kept
  bool passedStart = false;   // a candidate of those steps lay near the start
};

// One trace from the start entry being worked on.
struct Trace {
  int m = 0;             // number of the start entry
  Point16 start;         // that entry's pixel
  SearchWindow window;   // neighbours examined by the next step
  // Completed steps. Wider than the walk's pixels: a line that reaches far beyond the screen
  // takes more steps than 16 bits count, and a count that wrapped to below zero would stop
  // the trace from closing.
  int32_t steps = 0;
  bool closed = false;   // a candidate came back near the start
  bool reached = false;  // the walk has come onto the line (a start pixel may lie off it)
  bool lost = false;     // the walk left the line and no pixel next to it lies on it: the trace ends
  WalkCycleWatch watch;  // the search for a cycle of the walk
};

// Whether two pixels lie within 2 pixels of each other in both axes.
static bool near(Point16 a, Point16 b) { return std::abs(a.x - b.x) < 3 && std::abs(a.y - b.y) < 3; }

// Whether the walk must avoid p: an orthogonal neighbour of the pixel two steps back, or a ring pixel.
static bool visited(const EquipotentialState& state, Point16 p) {
  Point16 h = state.TraceHistory[state.historyPos - 2];
  if ((p.x == h.x && std::abs(p.y - h.y) == 1) || (p.y == h.y && std::abs(p.x - h.x) == 1)) return true;
  // Every slot is compared without a branch per slot, so that the compiler compares
  // several slots at once.
  int matches = 0;
  for (int slot = 1; slot <= historyEnd; ++slot)
    matches += (state.TraceHistory[slot].x == p.x) & (state.TraceHistory[slot].y == p.y);
  return matches > 0;
}

// Closing and covering tests of one candidate.
static void testNearStarts(EquipotentialState& state, Trace& trace, Point16 p) {
  if (near(p, trace.start)) trace.watch.passedStart = true;
  if (trace.steps <= stepsBeforeClosing) return;
  if (near(p, trace.start)) trace.closed = true;
  for (int later = trace.m + 1; later <= state.startCount; ++later) {
    if (near(p, state.StartPointList[later])) state.covered[later] = true;
  }
}

// The candidate of the window whose potential in field comes closest to v; the first wins a
// tie. Only when every candidate sits on a charge does none beat the opening score; the walk
// then stays.
// The candidates are gathered first, so that the potentials of those not visited are worked
// out together (potentialfield.h); they are then compared in the window's order.
static Point16 chooseNeighbour(EquipotentialState& state, const PotentialField& field, double v, Trace& trace) {
  const SearchWindow& window = trace.window;
  Point16 c = state.currentPoint;
  Point16 candidates[9];
  bool seen[9];
  int unseenX[9], unseenY[9];
  int count = 0, unseen = 0;
  for (int dx = window.dxMin; dx <= window.dxMax; ++dx) {
    for (int dy = window.dyMin; dy <= window.dyMax; ++dy) {
      Point16 p{static_cast<int16_t>(c.x + dx), static_cast<int16_t>(c.y + dy)};
      testNearStarts(state, trace, p);
      candidates[count] = p;
      seen[count] = visited(state, p);
      if (!seen[count]) {
        unseenX[unseen] = p.x;
        unseenY[unseen] = p.y;
        ++unseen;
      }
      ++count;
    }
  }
  double potentials[9];
  field.potentialsAt(unseenX, unseenY, unseen, tracerEpsilon, potentials);
  Point16 chosen = c;
  double best = -10000.0;
  for (int k = 0, next = 0; k < count; ++k) {
    double phi = seen[k] ? 0 : potentials[next++];
    if (std::fabs(v - phi) < std::fabs(v - best)) {
      chosen = candidates[k];
      best = phi;
    }
  }
  return chosen;
}

// How near a pixel the line must pass for the walk to be on it: within 2 pixels in both axes.
// Beside a charge the line may be a ring smaller than a pixel, which the walk goes round a
// pixel or two away.
constexpr int lineReach = 2;

// Whether the line of potential v passes within reach of pixel p: the potential lies below v
// on one pixel of the block of pixels within reach of p in both axes and not below it on another.
static bool lineWithin(const PotentialField& field, double v, Point16 p, int reach) {
  constexpr int most = (2 * lineReach + 1) * (2 * lineReach + 1);
  int x[most], y[most], count = 0;
  for (int dx = -reach; dx <= reach; ++dx)
    for (int dy = -reach; dy <= reach; ++dy) {
      x[count] = p.x + dx;
      y[count] = p.y + dy;
      ++count;
    }
  double phi[most];
  field.potentialsAt(x, y, count, tracerEpsilon, phi);
  bool below = false, notBelow = false;
  for (int k = 0; k < count; ++k) (phi[k] < v ? below : notBelow) = true;
  return below && notBelow;
}

// Where the walk's choice has left the line (every candidate near it was visited, and a
// visited one, scored as potential 0, won): the pixel of the whole 3 × 3 block around the
// current one that the line passes next to (within a pixel), is not visited and comes
// closest to v, the first winning a tie; lost when there is none. A walk that keeps to its
// line never comes here, so its pixels are the same as without this rule.
static Point16 findLineAgain(EquipotentialState& state, const PotentialField& field, double v, Trace& trace) {
  const Point16 c = state.currentPoint;
  Point16 chosen = c;
  double bestDistance = INFINITY;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      const Point16 p{static_cast<int16_t>(c.x + dx), static_cast<int16_t>(c.y + dy)};
      if (visited(state, p) || !lineWithin(field, v, p, 1)) continue;
      const int x = p.x, y = p.y;
      double phi;
      field.potentialsAt(&x, &y, 1, tracerEpsilon, &phi);
      if (std::fabs(v - phi) < bestDistance) {
        chosen = p;
        bestDistance = std::fabs(v - phi);
      }
    }
  trace.lost = bestDistance == INFINITY;
  return chosen;
}

// Reopen the window every second step, and keep it from reaching backwards along a steady move.
static void narrowWindow(EquipotentialState& state, SearchWindow& window, Point16 a, Point16 b, Point16 z) {
  state.stepPhase = state.stepPhase == 2 ? 1 : state.stepPhase + 1;
  if (state.stepPhase == 2) window = SearchWindow{};
  if (state.historyPos <= historyStart) return;
  if (z.x < b.x && b.x < a.x) window.dxMin = 0;
  if (z.x > b.x && b.x > a.x) window.dxMax = 0;
  if (z.y < b.y && b.y < a.y) window.dyMin = 0;
  if (z.y > b.y && b.y > a.y) window.dyMax = 0;
}

// Give the line up: wipe the row of the level run, tell the user, redraw the work area.
// The wipe stays out of the menu strip and the separator, where the tracer never plots: a
// wipe across the button frames would let the next fill of the Exit button leak out.
static void reportAccuracyError(EquipotentialState& state, int row) {
  setcolor(program.settings.backgroundColor);
  if (row >= workAreaTop) line(0, row, screenWidth, row);
  state.stopRequested = true;
  state.horizontalRun = 0;
  setcolor(program.settings.equipotentialColor);
  showAccuracyErrorBox();
  redrawWorkArea();
}

// Whether the last release of the left button was a single click on the Stop button.
static bool stopClicked() {
  ButtonReport report;
  queryButtonRelease(0, report);
  return report.count == 1 && hitsRect(stopArea, report.x, report.y);
}

// One step of a trace of the line of potential v: choose the next pixel, plot it and hear the user.
static void makeStep(EquipotentialState& state, const PotentialField& field, double v, Trace& trace) {
  if (state.historyPos == historyEnd) state.historyPos = historyStart;
  // The walk's pixels are 16 bits wide: at the end of their range it cannot step on without
  // wrapping to the other side of the plane.
  if (std::abs(state.currentPoint.x) == INT16_MAX || std::abs(state.currentPoint.y) == INT16_MAX) {
    trace.lost = true;
    return;
  }
  Point16 next = chooseNeighbour(state, field, v, trace);
  // Once on its line the walk keeps to it: where its choice leaves the line, it takes the
  // nearest pixel on the line instead, or ends.
  if (!lineWithin(field, v, next, lineReach)) {
    if (trace.reached) next = findLineAgain(state, field, v, trace);
    if (trace.lost) return;
  } else {
    trace.reached = true;
  }
  ++trace.steps;
  Point16 a = state.TraceHistory[state.historyPos];
  Point16 b = state.TraceHistory[state.historyPos - 1];
  Point16 z = state.TraceHistory[state.historyPos - 2];
  narrowWindow(state, trace.window, a, b, z);
  // Level steps count once A and B are pixels this trace has put into the ring.
  if (state.historyPos > 5) {
    state.horizontalRun = (b.y == a.y && a.y > 0 && a.y < screenHeight) ? state.horizontalRun + 1 : 0;
    if (state.horizontalRun > levelRunLimit) {
      reportAccuracyError(state, a.y);
      next.y = 0;
    }
  }
  if (next.y >= workAreaTop && next.y < screenHeight && next.x > 0 && next.x < screenWidth) {
    putpixel(next.x, next.y, program.settings.equipotentialColor);
  }
  ++state.historyPos;
  state.TraceHistory[state.historyPos] = next;
  state.currentPoint = next;
  if (stopClicked()) state.stopRequested = true;
}

// The walk of trace as it stands.
static Walk walkOf(const EquipotentialState& state, const Trace& trace) {
  Walk walk;
  int k = 0;
  for (const Point16& slot : state.TraceHistory) {
    walk[k++] = slot.x;
    walk[k++] = slot.y;
  }
  const SearchWindow& w = trace.window;
  for (int value : {int(state.historyPos), int(state.currentPoint.x), int(state.currentPoint.y), w.dxMin, w.dxMax,
                    w.dyMin, w.dyMax, int(state.stepPhase), int(state.horizontalRun)})
    walk[k++] = static_cast<int16_t>(value);
  return walk;
}

// Whether the trace, after its latest step, is bound to go round for ever without closing.
static bool goesRoundForEver(const EquipotentialState& state, Trace& trace) {
  WalkCycleWatch& watch = trace.watch;
  const Walk walk = walkOf(state, trace);
  if (walk == watch.kept && (!watch.passedStart || trace.steps == watch.keptSteps)) return true;
  if (++watch.since == watch.keepAfter) {
    watch.kept = walk;
    watch.keptSteps = trace.steps;
    watch.since = 0;
    watch.keepAfter *= 2;
    watch.passedStart = false;
  }
  return false;
}

bool traceEquipotentials(EquipotentialState& state, const ChargeTable& charges, double v) {
  // The potentials of every step's candidates, the charges laid out for the lanes once and
  // the potentials of the pixels near the walk kept as it first reaches them.
  const PotentialField field(charges, fastestPotentialKernel(), tracerEpsilon);
  bool whole = true;
  for (int m = 1; m <= state.startCount; ++m) {
    Trace trace;
    trace.m = m;
    trace.start = state.StartPointList[m];
    if (trace.start.x > 0 || trace.start.y > 0) state.currentPoint = trace.start;
    state.historyPos = historyStart;
    if (state.covered[m]) continue;
    trace.watch.kept = walkOf(state, trace);
    bool ended = false;
    while (!ended) {
      makeStep(state, field, v, trace);
      // The key test comes first so that the host is polled after every step. A trace that
      // would go round for ever, drawing nothing new, ends as one that closes does.
      const bool cut = keyPressed() || state.stopRequested;
      whole = whole && !cut;
      ended = cut || trace.closed || trace.lost || goesRoundForEver(state, trace);
    }
  }
  return whole;
}

}  // namespace efield
