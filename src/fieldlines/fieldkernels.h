#pragma once
// The field-line step for several heads at once, each head in its own vector lane. Every
// lane sums over the charges in table order with the same operations as sampleField, so
// each lane's step is bit for bit the step traceStep makes for that head alone, whatever
// the width; the lanes only let independent lines share the machine's square-root and
// division unit.
#include <cstdint>
#include <vector>

#include "fieldlines/stepping.h"
#include "lanes/lanecharges.h"

namespace efield {

// The most heads a kernel steps at once.
constexpr int widestKernel = 8;

// A field-line kernel: the step of width heads at once, built for one instruction set.
struct FieldKernel {
  LaneSet set;  // the instruction set it is built for
  int width;    // heads stepped at once: 2, 4 or 8
  // Make steps steps of the heads (headX[i], headY[i]), left where they end up; step s of head i goes to out[i][s].
  void (*stepHeads)(const LaneCharges& charges, double headX[], double headY[], int32_t boundPx, int steps, LineStep* out[]);
};

// A pull kernel: the summed pull of the charges on many points, width at a time, as
// sampleField sums it (a charge at captureRadius or closer adds nothing).
struct PullKernel {
  LaneSet set;  // the instruction set it is built for
  int width;    // points worked out at once (the last few in a vector filled up with copies)
  // The pull on the count points (x[i], y[i]) into (sumX[i], sumY[i]).
  void (*pulls)(const LaneCharges& charges, const double x[], const double y[], int count, double sumX[], double sumY[]);
};

// Every kernel this processor runs: each width in every instruction set it has.
std::vector<const FieldKernel*> runnableFieldKernels();
// The kernel that fills the widest vector registers this processor has, or null where the program has none.
const FieldKernel* fastestFieldKernel();
// Every pull kernel this processor runs, and the one that fills its widest registers (or null).
std::vector<const PullKernel*> runnablePullKernels();
const PullKernel* fastestPullKernel();
// The pull of charges on the count points (x[i], y[i]) into (sumX[i], sumY[i]), by kernel
// (null: point by point with sampleField's sums).
void pullsAt(const ChargeTable& charges, const PullKernel* kernel, const double x[], const double y[], int count,
             double sumX[], double sumY[]);

}  // namespace efield
