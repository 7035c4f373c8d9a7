// The field-line kernels built into the program, and the choice among them by what the
// processor reports when the program runs. Each instruction set's copy of the kernels
// (fieldlanes.cpp) lives in its own namespace.
#include "fieldlines/fieldkernels.h"

void layOutCharges(const ChargeTable& charges, LaneCharges& lanes) {
  lanes.count = charges.chargeCount;
  for (int i = 0; i < charges.chargeCount; ++i) {
    lanes.x[i] = charges.slots[i + 1].x;
    lanes.y[i] = charges.slots[i + 1].y;
    lanes.q[i] = charges.slots[i + 1].q;
  }
}

// The straightforward build of the benchmarks has no kernels at all.
#ifndef EFIELD_SCALAR_KERNELS

// The kernels of one instruction set, as fieldlanes.cpp defines them in its namespace.
#define EFIELD_DECLARE_LANE_SET(set)                                                                        \
  namespace set {                                                                                          \
  template <int W>                                                                                         \
  void stepHeads(const LaneCharges& charges, double headX[], double headY[], int32_t boundPx, int steps,   \
                 LineStep* out[]);                                                                         \
  }

EFIELD_DECLARE_LANE_SET(lanes_base)
#if defined(__x86_64__)
EFIELD_DECLARE_LANE_SET(lanes_avx2)
EFIELD_DECLARE_LANE_SET(lanes_avx512)
#endif

namespace {

// The instruction set every processor the program is built for has.
#if defined(__x86_64__)
#define EFIELD_BASE_SET "sse2"
#elif defined(__wasm_simd128__)
#define EFIELD_BASE_SET "simd128"
#else
#define EFIELD_BASE_SET "base"
#endif

// One instruction set's kernels, each width, and whether this processor has the set.
struct LaneSet {
  FieldKernel kernels[3];  // widths 2, 4 and 8
  int native;              // the kernel that fills its registers: index into kernels
  bool (*present)();       // whether the processor has the set
};

bool always() { return true; }

const LaneSet laneSets[] = {
    {{{EFIELD_BASE_SET " x2", 2, lanes_base::stepHeads<2>},
      {EFIELD_BASE_SET " x4", 4, lanes_base::stepHeads<4>},
      {EFIELD_BASE_SET " x8", 8, lanes_base::stepHeads<8>}},
     0,
     always},
#if defined(__x86_64__)
    {{{"avx2 x2", 2, lanes_avx2::stepHeads<2>}, {"avx2 x4", 4, lanes_avx2::stepHeads<4>}, {"avx2 x8", 8, lanes_avx2::stepHeads<8>}},
     1,
     [] { return __builtin_cpu_supports("avx2") != 0; }},
    {{{"avx512 x2", 2, lanes_avx512::stepHeads<2>},
      {"avx512 x4", 4, lanes_avx512::stepHeads<4>},
      {"avx512 x8", 8, lanes_avx512::stepHeads<8>}},
     2,
     [] { return __builtin_cpu_supports("avx512f") != 0; }},
#endif
};

}  // namespace

std::vector<const FieldKernel*> runnableFieldKernels() {
  std::vector<const FieldKernel*> kernels;
  for (const LaneSet& set : laneSets)
    if (set.present())
      for (const FieldKernel& kernel : set.kernels) kernels.push_back(&kernel);
  return kernels;
}

const FieldKernel* fastestFieldKernel() {
  const FieldKernel* fastest = nullptr;
  for (const LaneSet& set : laneSets)
    if (set.present()) fastest = &set.kernels[set.native];
  return fastest;
}

#else

std::vector<const FieldKernel*> runnableFieldKernels() { return {}; }

const FieldKernel* fastestFieldKernel() { return nullptr; }

#endif
