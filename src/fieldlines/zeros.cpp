#include "fieldlines/zeros.h"

#include <algorithm>
#include <cmath>

namespace efield {

namespace {

constexpr int newtonSteps = 80;         // more than Newton's method needs from any seed that leads to a zero
constexpr double longestStep = 16;      // px: a step is cut to this, so that a flat seed does not fly off
constexpr double settled = 1e-9;        // px: a step this short ends the search
constexpr double sameZero = 0.5;        // px: zeros found closer than this are one
constexpr double clearOfCharge = 1.0;   // px: a "zero" this close to a charge is the charge itself
constexpr double nearChargeReach = 2.0 * zeroSearchStep;  // px: the fine grid's reach on either side of a charge
constexpr double nearChargeStep = 0.5;                    // px: the fine grid's spacing

// A grid of sample points: columns × rows points spaced step apart from (x0, y0).
struct SampleGrid {
  double x0, y0, step;
  int columns, rows;
};

// The squared strength of the pull at each point of grid, row by row; where a point sits
// on a charge, infinity, so that it is never a lowest point.
std::vector<double> sampleStrengths(const ChargeTable& charges, const SampleGrid& grid, const PullKernel* kernel) {
  std::vector<double> x(size_t(grid.columns) * grid.rows), y(x.size()), sumX(x.size()), sumY(x.size());
  for (int r = 0; r < grid.rows; ++r)
    for (int c = 0; c < grid.columns; ++c) {
      x[size_t(r) * grid.columns + c] = grid.x0 + c * grid.step;
      y[size_t(r) * grid.columns + c] = grid.y0 + r * grid.step;
    }
  pullsAt(charges, kernel, x.data(), y.data(), int(x.size()), sumX.data(), sumY.data());
  for (size_t i = 0; i < x.size(); ++i) {
    const double strength = sumX[i] * sumX[i] + sumY[i] * sumY[i];
    sumX[i] = std::isfinite(strength) ? strength : INFINITY;
  }
  return sumX;
}

// The points of grid where the strength is lowest among their eight neighbours (the
// grid's own edge points have too few and are left out): the seeds of Newton's method.
void addLowestPoints(const ChargeTable& charges, const SampleGrid& grid, const PullKernel* kernel,
                     std::vector<FieldZero>& seeds) {
  if (grid.columns < 3 || grid.rows < 3) return;
  const std::vector<double> strength = sampleStrengths(charges, grid, kernel);
  const auto at = [&](int c, int r) { return strength[size_t(r) * grid.columns + c]; };
  for (int r = 1; r + 1 < grid.rows; ++r)
    for (int c = 1; c + 1 < grid.columns; ++c) {
      bool lowest = std::isfinite(at(c, r));
      for (int dr = -1; dr <= 1 && lowest; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
          if ((dr || dc) && at(c + dc, r + dr) < at(c, r)) lowest = false;
      if (lowest) seeds.push_back(FieldZero{grid.x0 + c * grid.step, grid.y0 + r * grid.step});
    }
}

// Newton's method on the pull from (x, y); false when it does not settle.
bool settleOnZero(const ChargeTable& charges, double& x, double& y) {
  for (int step = 0; step < newtonSteps; ++step) {
    const PullSlope s = slopeOfPull(charges, x, y);
    const double determinant = s.dxx * s.dyy - s.dxy * s.dxy;
    if (determinant == 0 || !std::isfinite(determinant)) return false;
    double dx = -(s.dyy * s.sumX - s.dxy * s.sumY) / determinant;
    double dy = -(s.dxx * s.sumY - s.dxy * s.sumX) / determinant;
    const double length = std::hypot(dx, dy);
    if (length > longestStep) {
      dx *= longestStep / length;
      dy *= longestStep / length;
    }
    x += dx;
    y += dy;
    if (length < settled) return true;
  }
  return false;
}

// Whether (x, y) lies inside area, edges included, and clear of every charge.
bool isZeroOfArea(const ChargeTable& charges, const Rect& area, double x, double y) {
  if (!(x >= area.x1 && x <= area.x2 && y >= area.y1 && y <= area.y2)) return false;
  for (int i = 1; i <= charges.chargeCount; ++i)
    if (std::hypot(charges.slots[i].x - x, charges.slots[i].y - y) < clearOfCharge) return false;
  return true;
}

}  // namespace

PullSlope slopeOfPull(const ChargeTable& charges, double x, double y) {
  PullSlope s;
  for (int i = 1; i <= charges.chargeCount; ++i) {
    const Charge& charge = charges.slots[i];
    const double dx = charge.x - x, dy = charge.y - y;
    const double r2 = dx * dx + dy * dy;
    if (r2 == 0 || charge.q == 0) continue;
    const double r = std::sqrt(r2), r3 = r2 * r, r5 = r3 * r2;
    s.sumX += charge.q * dx / r3;
    s.sumY += charge.q * dy / r3;
    s.dxx += charge.q * (3 * dx * dx / r5 - 1 / r3);
    s.dxy += charge.q * (3 * dx * dy / r5);
    s.dyy += charge.q * (3 * dy * dy / r5 - 1 / r3);
  }
  return s;
}

std::vector<FieldZero> findFieldZeros(const ChargeTable& charges, const Rect& area, const PullKernel* kernel) {
  std::vector<FieldZero> zeros;
  if (charges.chargeCount < 2 || area.x2 - area.x1 < 2 * zeroSearchStep || area.y2 - area.y1 < 2 * zeroSearchStep)
    return zeros;
  // The coarse grid reaches two steps beyond the area on every side, so that a zero at its
  // edge has a lowest point of the grid next to it like any other.
  std::vector<FieldZero> seeds;
  const int margin = 2 * zeroSearchStep;
  addLowestPoints(charges,
                  SampleGrid{double(area.x1 - margin), double(area.y1 - margin), double(zeroSearchStep),
                             (area.x2 - area.x1 + 2 * margin) / zeroSearchStep + 1,
                             (area.y2 - area.y1 + 2 * margin) / zeroSearchStep + 1},
                  kernel, seeds);
  // Beside a small charge near a large one the zero lies closer to the small charge than a
  // step of the coarse grid, where the grid sees only the charge's own steep field: a fine
  // grid around every charge finds it.
  for (int i = 1; i <= charges.chargeCount; ++i) {
    const Charge& charge = charges.slots[i];
    addLowestPoints(charges,
                    SampleGrid{charge.x - nearChargeReach, charge.y - nearChargeReach, nearChargeStep,
                               int(2 * nearChargeReach / nearChargeStep) + 1, int(2 * nearChargeReach / nearChargeStep) + 1},
                    kernel, seeds);
  }
  for (FieldZero seed : seeds) {
    if (!settleOnZero(charges, seed.x, seed.y) || !isZeroOfArea(charges, area, seed.x, seed.y)) continue;
    const bool known = std::any_of(zeros.begin(), zeros.end(), [&](const FieldZero& z) {
      return std::hypot(z.x - seed.x, z.y - seed.y) < sameZero;
    });
    if (!known) zeros.push_back(seed);
  }
  std::sort(zeros.begin(), zeros.end(), [](const FieldZero& a, const FieldZero& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  return zeros;
}

}  // namespace efield
