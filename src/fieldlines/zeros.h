#pragma once
// The zero points of the field: where the pulls of the charges cancel (the saddles of the
// potential, and its flat tops between like charges), found to the last bits by Newton's
// method. Draws nothing and reads no input.
#include <vector>

#include "fieldlines/fieldkernels.h"
#include "model/charges.h"
#include "model/layout.h"

namespace efield {

// A point where the field vanishes.
struct FieldZero {
  double x, y;  // screen position, in pixels
};

// Coarse grid of the search: the field's strength is sampled every this many pixels.
constexpr int zeroSearchStep = 4;

// The field's pull on (x, y) summed over every charge, and its derivatives: the Jacobian
// (dxx, dxy; dxy, dyy) of the pull with respect to the point.
struct PullSlope {
  double sumX = 0, sumY = 0;
  double dxx = 0, dxy = 0, dyy = 0;
};
PullSlope slopeOfPull(const ChargeTable& charges, double x, double y);

// The zero points inside area (edges included), each once, ordered by row and then column:
// Newton's method on the pull from every lowest point of its strength on the coarse grid
// (which reaches beyond the area's edges) and on a fine grid around every charge, which
// kernel samples (null: point by point).
std::vector<FieldZero> findFieldZeros(const ChargeTable& charges, const Rect& area, const PullKernel* kernel);

}  // namespace efield
