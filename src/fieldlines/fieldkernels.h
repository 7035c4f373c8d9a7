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

// The most heads a kernel steps at once.
constexpr int widestKernel = 8;

// A field-line kernel: the step of width heads at once, built for one instruction set.
struct FieldKernel {
  LaneSet set;  // the instruction set it is built for
  int width;    // heads stepped at once: 2, 4 or 8
  // Make steps steps of the heads (headX[i], headY[i]), left where they end up; step s of head i goes to out[i][s].
  void (*stepHeads)(const LaneCharges& charges, double headX[], double headY[], int32_t boundPx, int steps, LineStep* out[]);
};

// Every kernel this processor runs: each width in every instruction set it has.
std::vector<const FieldKernel*> runnableFieldKernels();
// The kernel that fills the widest vector registers this processor has, or null where the program has none.
const FieldKernel* fastestFieldKernel();
