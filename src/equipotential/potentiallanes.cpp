// The potentials of W pixels in W vector lanes, written once for every width. The build
// compiles this file once for each instruction set the program can use (lanes/lanes.h),
// each copy in its own namespace, with the widths 2, 4 and 8. Each lane sums over the
// charges in table order with the operations of potentialAt, none fused.
#include "equipotential/potentialfield.h"
#include "lanes/lanes.h"

namespace efield {

namespace {

// The potentials at W pixels (x, y), the offset added in each axis. The difference of two
// whole numbers is exact in a real, as it is in an integer.
template <int W>
Reals<W> sumTerms(const LaneCharges& charges, Reals<W> x, Reals<W> y, Reals<W> offset) {
  Reals<W> sum{};
  for (int k = 0; k < charges.count; ++k) {
    const Reals<W> dx = (broadcast<W>(charges.x[k]) - x) + offset;
    const Reals<W> dy = (broadcast<W>(charges.y[k]) - y) + offset;
    sum += broadcast<W>(charges.q[k]) / squareRoot<W>(dx * dx + dy * dy);
  }
  return sum;
}

// The potential at one pixel (x, y): the terms of W charges at a time in the lanes, added
// to the sum one after another in table order.
template <int W>
double sumOnePixel(const LaneCharges& charges, double x, double y, double epsilon) {
  const Reals<W> pixelX = broadcast<W>(x), pixelY = broadcast<W>(y), offset = broadcast<W>(epsilon);
  double sum = 0;
  for (int first = 0; first < charges.count; first += W) {
    const Reals<W> dx = (loadReals<W>(&charges.x[first]) - pixelX) + offset;
    const Reals<W> dy = (loadReals<W>(&charges.y[first]) - pixelY) + offset;
    const Reals<W> terms = loadReals<W>(&charges.q[first]) / squareRoot<W>(dx * dx + dy * dy);
    for (int k = 0; k < W && first + k < charges.count; ++k) sum += terms[k];
  }
  return sum;
}

}  // namespace

namespace EFIELD_LANE_SET {

// W pixels at a time; the rest in half as many lanes, down to two; a last single pixel
// with W charges at a time in the lanes.
template <int W>
void potentials(const LaneCharges& charges, const int x[], const int y[], int count, double epsilon, double phi[]) {
  const Reals<W> offset = broadcast<W>(epsilon);
  int i = 0;
  for (; i + W <= count; i += W) storeReals<W>(sumTerms<W>(charges, loadWholes<W>(&x[i]), loadWholes<W>(&y[i]), offset), &phi[i]);
  if (count - i == 1) {
    phi[i] = sumOnePixel<W>(charges, x[i], y[i], epsilon);
  } else if constexpr (W > 2) {
    if (i < count) potentials<W / 2>(charges, &x[i], &y[i], count - i, epsilon, &phi[i]);
  }
}

template void potentials<2>(const LaneCharges&, const int[], const int[], int, double, double[]);
template void potentials<4>(const LaneCharges&, const int[], const int[], int, double, double[]);
template void potentials<8>(const LaneCharges&, const int[], const int[], int, double, double[]);

}  // namespace EFIELD_LANE_SET

}  // namespace efield
