#pragma once
// The field-line step for several heads at once, each head in its own vector lane. Every
// lane sums over the charges in table order with the same operations as sampleField, so
// each lane's step is bit for bit the step traceStep makes for that head alone, whatever
// the width; the lanes only let independent lines share the machine's square-root and
// division unit.
#include <cstdint>
#include <vector>

#include "fieldlines/stepping.h"
#include "model/charges.h"

// The charges laid out for the lanes: one real array per quantity.
struct LaneCharges {
  alignas(64) double x[maxCharges] = {};  // columns of charges 1 to count
  alignas(64) double y[maxCharges] = {};  // rows
  alignas(64) double q[maxCharges] = {};  // values
  int count = 0;                          // charges in use
};

// The most heads a kernel steps at once.
constexpr int widestKernel = 8;

// A field-line kernel: the step of width heads at once, built for one instruction set.
struct FieldKernel {
  const char* name;  // its instruction set and width, as "avx2 x4"
  int width;         // heads stepped at once: 2, 4 or 8
  // Make steps steps of the heads (headX[i], headY[i]), left where they end up; step s of head i goes to out[i][s].
  void (*stepHeads)(const LaneCharges& charges, double headX[], double headY[], int32_t boundPx, int steps, LineStep* out[]);
};

// Lay the charges of the table out for the lanes.
void layOutCharges(const ChargeTable& charges, LaneCharges& lanes);
// Every kernel this processor runs: each width in every instruction set it has, the fastest last.
std::vector<const FieldKernel*> runnableFieldKernels();
// The kernel of the widest lanes this processor has, or null where the program has none.
const FieldKernel* fastestFieldKernel();
