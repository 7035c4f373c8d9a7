#pragma once
// The field-line step for four heads at once, each head in its own vector lane. Every lane
// sums over the charges in table order with the same operations as sampleField, so each
// lane's step is bit for bit the step traceStep makes for that head alone; the lanes only
// let four independent lines share the machine's square-root and division unit.
#include <cstdint>

#include "fieldlines/stepping.h"
#include "model/charges.h"

// The lanes exist on x86-64 (used where the processor has AVX2, checked at run time),
// unless the build asks for the straightforward kernels alone, as the reference build of
// the benchmarks does.
#if defined(__x86_64__) && !defined(EFIELD_SCALAR_KERNELS)
#define EFIELD_STEP_LANES 1
#endif

constexpr int stepLaneCount = 4;

// One step of a line, as traceStep makes it.
struct LineStep {
  double headX, headY;      // the head after the step
  int32_t pixelX, pixelY;   // that head rounded to pixels
  bool drawn;               // the segment from the previous pixel is drawn
  bool ends;                // the line ends: captured, or its pixel beyond the bound
};

// The charges laid out for the lanes: one real array per quantity.
struct LaneCharges {
  alignas(32) double x[maxCharges] = {};  // columns of charges 1 to count
  alignas(32) double y[maxCharges] = {};  // rows
  alignas(32) double q[maxCharges] = {};  // values
  int count = 0;                          // charges in use
};

#ifdef EFIELD_STEP_LANES
// Whether this processor steps heads in lanes (AVX2).
inline bool stepLanesAvailable() { return __builtin_cpu_supports("avx2"); }
// Whether two tables hold the same bytes in their count and their slots in use (padding included).
bool sameChargeBytes(const ChargeTable& a, const ChargeTable& b);
// Lay the charges of the table out for the lanes.
void layOutCharges(const ChargeTable& charges, LaneCharges& lanes);
// Make steps steps of the four heads (headX[i], headY[i]), left where they end up; step s of head i goes to out[i][s].
void stepLanes(const LaneCharges& charges, double headX[], double headY[], int32_t boundPx, int steps, LineStep* out[]);
#endif
