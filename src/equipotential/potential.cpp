#include "equipotential/potential.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "equipotential/potentialfield.h"
#include "platform/screen.h"

namespace efield {

// The start-point passes measure distances with this offset; the tracer uses its own.
constexpr double startPointEpsilon = 0.0000001;
// The potential every closeness scan starts from: worse than any value sought.
constexpr double noCandidate = -1000.0;

void resetForRun(EquipotentialState& state) {
  Point16 keptPoint = state.currentPoint;
  state = EquipotentialState{};
  state.currentPoint = keptPoint;
}

void resetForPass(EquipotentialState& state) {
  EquipotentialState kept = state;
  resetForRun(state);
  std::copy(std::begin(kept.TraceHistory), std::end(kept.TraceHistory), state.TraceHistory);
}

// Whether a charge has the sign the line of potential V runs around (V ≥ 0 counts as positive).
static bool onPotentialSide(const Charge& charge, double v) {
  return (charge.q > 0 && v >= 0) || (charge.q < 0 && v < 0);
}

bool oppositeToPotential(const Charge& charge, double v) {
  return (charge.q < 0 && v >= 0) || (charge.q > 0 && v < 0);
}

// Whether phi comes strictly closer to v than best does.
static bool beats(double phi, double best, double v) { return std::fabs(v - phi) < std::fabs(v - best); }

// The integer nearest to t, an exact half going to the even neighbour.
static int nearestInteger(double t) { return static_cast<int>(std::nearbyint(t)); }

// Table index of the opposite charge nearest to charge i. Without any (the run never asks then)
// it is i itself, whose walk examines no pixel.
static int findPartner(const ChargeTable& charges, int i, double v) {
  const Charge& charge = charges.slots[i];
  double offset = v >= 0 ? 0.0001 : 0.0000001;
  double nearest = 100000.0;
  int partner = i;
  for (int j = 1; j <= charges.chargeCount; ++j) {
    const Charge& other = charges.slots[j];
    if (j == i || !oppositeToPotential(other, v)) continue;
    double dx = (other.x - charge.x) + offset;
    double dy = (other.y - charge.y) + offset;
    double distance = std::sqrt(dx * dx + dy * dy);
    if (distance < nearest) {
      nearest = distance;
      partner = j;
    }
  }
  return partner;
}

// Examine one pixel of a segment walk, of potential phi, for the entry being filled.
static void examineSegmentPixel(int x, int y, double phi, double v, double& best, Point16& entry) {
  bool matches = (phi >= 0 && v >= 0) || (phi < 0 && v < 0);
  if (beats(phi, best, v) && matches) {
    entry = Point16{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    best = phi;
  }
}

// Walk the pixels from one charge to its partner along the longer axis, filling the entry.
// The pixels of the walk are listed first and their potentials worked out together.
static void walkSegment(const ChargeTable& charges, const Charge& from, const Charge& to, double v, Point16& entry) {
  int xmin = std::min(from.x, to.x), xmax = std::max(from.x, to.x);
  int ymin = std::min(from.y, to.y), ymax = std::max(from.y, to.y);
  int w = xmax - xmin, h = ymax - ymin;
  bool falls = (from.x > to.x && from.y < to.y) || (from.x < to.x && from.y > to.y);
  std::vector<int> xs, ys;
  if (h < w) {
    double slope = static_cast<double>(h) / w;
    for (int x = xmin; x <= xmax; ++x) {
      int rise = nearestInteger(slope * (x - xmin));
      xs.push_back(x);
      ys.push_back(falls ? ymax - rise : ymin + rise);
    }
  } else if (h > 0) {
    double slope = static_cast<double>(w) / h;
    for (int y = ymin; y <= ymax; ++y) {
      int run = nearestInteger(slope * (y - ymin));
      xs.push_back(falls ? xmax - run : xmin + run);
      ys.push_back(y);
    }
  }
  std::vector<double> phi(xs.size());
  potentialsAt(charges, xs.data(), ys.data(), static_cast<int>(xs.size()), startPointEpsilon, phi.data());
  double best = noCandidate;
  for (size_t i = 0; i < xs.size(); ++i) examineSegmentPixel(xs[i], ys[i], phi[i], v, best, entry);
}

// The way the newest entry of the start list of state is filled for charge i of charges and
// potential v.
using FillEntry = void (*)(EquipotentialState& state, const ChargeTable& charges, double v, int i);

// Give each charge on v's side, in table order, the next entry of the list and let fill
// write it.
static void fillEntries(EquipotentialState& state, const ChargeTable& charges, double v, FillEntry fill) {
  for (int i = 1; i <= charges.chargeCount; ++i) {
    if (!onPotentialSide(charges.slots[i], v)) continue;
    ++state.startCount;
    fill(state, charges, v, i);
  }
}

// The segment entry of charge i: the best pixel on the way to its partner.
static void fillSegmentEntry(EquipotentialState& state, const ChargeTable& charges, double v, int i) {
  const Charge& charge = charges.slots[i];
  Point16& entry = state.StartPointList[state.startCount];
  walkSegment(charges, charge, charges.slots[findPartner(charges, i, v)], v, entry);
  // A start point this close to its own charge is useless; its entry goes to the next charge.
  if (std::abs(charge.x - entry.x) < 4 && std::abs(charge.y - entry.y) < 4) --state.startCount;
}

// The column entry of charge i: the best pixel of its column with V's strict sign. The
// potentials of the whole column are worked out together, then compared from the top.
static void fillColumnEntry(EquipotentialState& state, const ChargeTable& charges, double v, int i) {
  Point16& entry = state.StartPointList[state.startCount];
  const Charge& charge = charges.slots[i];
  int xs[screenHeight], ys[screenHeight];
  double phis[screenHeight];
  for (int row = 0; row < screenHeight; ++row) {
    xs[row] = charge.x;
    ys[row] = row + 1;
  }
  potentialsAt(charges, xs, ys, screenHeight, startPointEpsilon, phis);
  double best = noCandidate;
  for (int row = 0; row < screenHeight; ++row) {
    double phi = phis[row];
    bool strictSign = v >= 0 ? phi > 0 : phi < 0;
    if (beats(phi, best, v) && strictSign) {
      entry = Point16{charge.x, static_cast<int16_t>(ys[row])};
      best = phi;
    }
  }
}

void findSegmentStartPoints(EquipotentialState& state, const ChargeTable& charges, double v) {
  fillEntries(state, charges, v, fillSegmentEntry);
}

void findColumnStartPoints(EquipotentialState& state, const ChargeTable& charges, double v) {
  fillEntries(state, charges, v, fillColumnEntry);
}

}  // namespace efield
