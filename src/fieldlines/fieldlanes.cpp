// The field-line step in W vector lanes, written once for every width. The build compiles
// this file once for each instruction set the program can use (lanes/lanes.h), each copy
// in its own namespace, with the widths 2, 4 and 8. Every operation is the one sampleField
// and stepHead make, in their order and in double precision, none fused: each lane rounds
// exactly as they do.
#include <algorithm>

#include "fieldlines/fieldkernels.h"
#include "lanes/lanes.h"
#include "model/layout.h"

namespace efield {

namespace {

// The field's pull on W heads, and whether a charge is near or captures them.
template <int W>
struct Pull {
  Reals<W> sumX, sumY;  // the sums of sampleField
  Masks<W> near;        // set where some charge lies closer than noDrawRadius
  Masks<W> captured;    // set where some charge lies closer than captureRadius
};

// The sums over the charges at the heads (x, y). A charge at captureRadius or closer adds
// +0 instead of nothing: a sum that starts at +0 is never -0, so adding +0 keeps it as it is.
template <int W>
Pull<W> pullOn(const LaneCharges& charges, Reals<W> x, Reals<W> y) {
  const Reals<W> zero{}, capture = broadcast<W>(captureRadius), noDraw = broadcast<W>(noDrawRadius);
  Pull<W> pull{zero, zero, Masks<W>{}, Masks<W>{}};
  for (int i = 0; i < charges.count; ++i) {
    const Reals<W> dx = broadcast<W>(charges.x[i]) - x;
    const Reals<W> dy = broadcast<W>(charges.y[i]) - y;
    const Reals<W> r = squareRoot<W>(dx * dx + dy * dy);
    const Reals<W> e = broadcast<W>(charges.q[i]) / (r * r);
    const Masks<W> counted = r > capture;
    pull.sumX += counted ? e * dx / r : zero;
    pull.sumY += counted ? e * dy / r : zero;
    pull.near |= r < noDraw;
    pull.captured |= r < capture;
  }
  return pull;
}

// Whether lo < v < hi in each lane.
template <int W>
Masks<W> between(Reals<W> v, double lo, double hi) {
  return (broadcast<W>(lo) < v) & (v < broadcast<W>(hi));
}

}  // namespace

namespace EFIELD_LANE_SET {

template <int W>
void stepHeads(const LaneCharges& charges, double headX[], double headY[], int32_t boundPx, int steps, LineStep* out[]) {
  const Reals<W> zero{}, noField = broadcast<W>(0.000001);
  // The bound rectangle as reals: a rounded head is a whole number, so comparing it as a
  // real gives what comparing it as an integer gives.
  const double low = -boundPx, right = double(screenWidth) + boundPx, bottom = double(screenHeight) + boundPx;
  Reals<W> x = loadReals<W>(headX), y = loadReals<W>(headY);
  for (int s = 0; s < steps; ++s) {
    const Pull<W> pull = pullOn<W>(charges, x, y);
    Reals<W> magnitude = squareRoot<W>(pull.sumX * pull.sumX + pull.sumY * pull.sumY);
    magnitude = magnitude == zero ? noField : magnitude;
    const Reals<W> newX = x - pull.sumX / magnitude, newY = y - pull.sumY / magnitude;
    const Reals<W> pixelX = roundToWhole<W>(newX), pixelY = roundToWhole<W>(newY);
    const Masks<W> drawn = ~pull.near & between<W>(x, fieldLineArea.x1, fieldLineArea.x2) &
                             between<W>(y, fieldLineArea.y1, fieldLineArea.y2);
    const Masks<W> within = between<W>(pixelX, low - 1, right + 1) & between<W>(pixelY, low - 1, bottom + 1);
    const Masks<W> ends = pull.captured | ~within;
    const Int32s<W> wholeX = __builtin_convertvector(pixelX, Int32s<W>);
    const Int32s<W> wholeY = __builtin_convertvector(pixelY, Int32s<W>);
    for (int lane = 0; lane < W; ++lane)
      out[lane][s] = LineStep{newX[lane], newY[lane], wholeX[lane], wholeY[lane], drawn[lane] != 0, ends[lane] != 0};
    x = newX;
    y = newY;
  }
  storeReals<W>(x, headX);
  storeReals<W>(y, headY);
}

// The last count % W points go through one vector filled up with copies of the last point.
template <int W>
void pulls(const LaneCharges& charges, const double x[], const double y[], int count, double sumX[], double sumY[]) {
  int i = 0;
  for (; i + W <= count; i += W) {
    const Pull<W> pull = pullOn<W>(charges, loadReals<W>(&x[i]), loadReals<W>(&y[i]));
    storeReals<W>(pull.sumX, &sumX[i]);
    storeReals<W>(pull.sumY, &sumY[i]);
  }
  if (i == count) return;
  double restX[W], restY[W], outX[W], outY[W];
  for (int lane = 0; lane < W; ++lane) {
    restX[lane] = x[std::min(i + lane, count - 1)];
    restY[lane] = y[std::min(i + lane, count - 1)];
  }
  const Pull<W> pull = pullOn<W>(charges, loadReals<W>(restX), loadReals<W>(restY));
  storeReals<W>(pull.sumX, outX);
  storeReals<W>(pull.sumY, outY);
  for (int lane = 0; i + lane < count; ++lane) {
    sumX[i + lane] = outX[lane];
    sumY[i + lane] = outY[lane];
  }
}

template void pulls<2>(const LaneCharges&, const double[], const double[], int, double[], double[]);
template void pulls<4>(const LaneCharges&, const double[], const double[], int, double[], double[]);
template void pulls<8>(const LaneCharges&, const double[], const double[], int, double[], double[]);

template void stepHeads<2>(const LaneCharges&, double[], double[], int32_t, int, LineStep*[]);
template void stepHeads<4>(const LaneCharges&, double[], double[], int32_t, int, LineStep*[]);
template void stepHeads<8>(const LaneCharges&, double[], double[], int32_t, int, LineStep*[]);

}  // namespace EFIELD_LANE_SET

}  // namespace efield
