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

// The squared strength of the pull at each point of the coarse grid over area, row by row.
std::vector<double> sampleStrengths(const ChargeTable& charges, const Rect& area, const PullKernel* kernel, int columns,
                                    int rows) {
  std::vector<double> x(size_t(columns) * rows), y(x.size()), sumX(x.size()), sumY(x.size());
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      x[size_t(r) * columns + c] = area.x1 + c * zeroSearchStep;
      y[size_t(r) * columns + c] = area.y1 + r * zeroSearchStep;
    }
  pullsAt(charges, kernel, x.data(), y.data(), int(x.size()), sumX.data(), sumY.data());
  for (size_t i = 0; i < x.size(); ++i) sumX[i] = sumX[i] * sumX[i] + sumY[i] * sumY[i];
  return sumX;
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
  const int columns = (area.x2 - area.x1) / zeroSearchStep + 1, rows = (area.y2 - area.y1) / zeroSearchStep + 1;
  if (charges.chargeCount < 2 || columns < 3 || rows < 3) return zeros;
  const std::vector<double> strength = sampleStrengths(charges, area, kernel, columns, rows);
  const auto at = [&](int c, int r) { return strength[size_t(r) * columns + c]; };
  for (int r = 1; r + 1 < rows; ++r)
    for (int c = 1; c + 1 < columns; ++c) {
      bool lowest = true;
      for (int dr = -1; dr <= 1 && lowest; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
          if ((dr || dc) && at(c + dc, r + dr) < at(c, r)) lowest = false;
      double x = area.x1 + c * zeroSearchStep, y = area.y1 + r * zeroSearchStep;
      if (!lowest || !settleOnZero(charges, x, y) || !isZeroOfArea(charges, area, x, y)) continue;
      const bool known = std::any_of(zeros.begin(), zeros.end(),
                                     [&](const FieldZero& z) { return std::hypot(z.x - x, z.y - y) < sameZero; });
      if (!known) zeros.push_back(FieldZero{x, y});
    }
  std::sort(zeros.begin(), zeros.end(), [](const FieldZero& a, const FieldZero& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  return zeros;
}

}  // namespace efield
