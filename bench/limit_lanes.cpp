// The machine's limit in W lanes: independent exact square roots and divisions with
// nothing to wait for between them. Compiled once for each instruction set.
#include "lanes/lanes.h"
#include "limit.h"

namespace efield {

namespace EFIELD_LANE_SET {

template <int W>
void oneDivision(LimitBatch& b) {
  for (int i = 0; i < limitBatchSize; i += W)
    storeReals<W>(loadReals<W>(&b.values[i]) / squareRoot<W>(loadReals<W>(&b.squares[i])), &b.out[i]);
}

template <int W>
void threeDivisions(LimitBatch& b) {
  for (int i = 0; i < limitBatchSize; i += W) {
    const Reals<W> r = squareRoot<W>(loadReals<W>(&b.squares[i]));
    const Reals<W> e = loadReals<W>(&b.values[i]) / (r * r);
    storeReals<W>(e * loadReals<W>(&b.offsetsX[i]) / r + e * loadReals<W>(&b.offsetsY[i]) / r, &b.out[i]);
  }
}

template void oneDivision<2>(LimitBatch&);
template void oneDivision<4>(LimitBatch&);
template void oneDivision<8>(LimitBatch&);
template void threeDivisions<2>(LimitBatch&);
template void threeDivisions<4>(LimitBatch&);
template void threeDivisions<8>(LimitBatch&);

}  // namespace EFIELD_LANE_SET

}  // namespace efield
