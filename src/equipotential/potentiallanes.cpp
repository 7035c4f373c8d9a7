// The potentials of W pixels in W vector lanes, written once for every width. The build
// compiles this file once for each instruction set the program can use (lanes/lanes.h),
// each copy in its own namespace, with the widths 2, 4 and 8. Each lane sums over the
// charges in table order with the operations of potentialAt, none fused.
#include "equipotential/potentialfield.h"
#include "lanes/lanes.h"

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

}  // namespace

namespace EFIELD_LANE_SET {

// W pixels at a time; the rest in half as many lanes, down to two, where a last single
// pixel takes both lanes.
template <int W>
void potentials(const LaneCharges& charges, const int x[], const int y[], int count, double epsilon, double phi[]) {
  const Reals<W> offset = broadcast<W>(epsilon);
  int i = 0;
  for (; i + W <= count; i += W) storeReals<W>(sumTerms<W>(charges, loadWholes<W>(&x[i]), loadWholes<W>(&y[i]), offset), &phi[i]);
  if (i == count) return;
  if constexpr (W > 2) {
    potentials<W / 2>(charges, &x[i], &y[i], count - i, epsilon, &phi[i]);
  } else {
    phi[i] = sumTerms<2>(charges, broadcast<2>(x[i]), broadcast<2>(y[i]), offset)[0];
  }
}

template void potentials<2>(const LaneCharges&, const int[], const int[], int, double, double[]);
template void potentials<4>(const LaneCharges&, const int[], const int[], int, double, double[]);
template void potentials<8>(const LaneCharges&, const int[], const int[], int, double, double[]);

}  // namespace EFIELD_LANE_SET
