// The field-line kernels built into the program, and the choice among them by what the
// processor reports when the program runs. Each instruction set's copy of the kernels
// (fieldlanes.cpp) lives in its own namespace.
#include "fieldlines/fieldkernels.h"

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

const SetKernels<FieldKernel> setKernels[] = {
    {{{LaneSet::base, 2, lanes_base::stepHeads<2>},
      {LaneSet::base, 4, lanes_base::stepHeads<4>},
      {LaneSet::base, 8, lanes_base::stepHeads<8>}}},
#if defined(__x86_64__)
    {{{LaneSet::avx2, 2, lanes_avx2::stepHeads<2>},
      {LaneSet::avx2, 4, lanes_avx2::stepHeads<4>},
      {LaneSet::avx2, 8, lanes_avx2::stepHeads<8>}}},
    {{{LaneSet::avx512, 2, lanes_avx512::stepHeads<2>},
      {LaneSet::avx512, 4, lanes_avx512::stepHeads<4>},
      {LaneSet::avx512, 8, lanes_avx512::stepHeads<8>}}},
#endif
};

}  // namespace

std::vector<const FieldKernel*> runnableFieldKernels() {
  return runnableKernels(setKernels);
}

const FieldKernel* fastestFieldKernel() {
  return fastestKernel(setKernels);
}

#else

std::vector<const FieldKernel*> runnableFieldKernels() { return {}; }

const FieldKernel* fastestFieldKernel() { return nullptr; }

#endif
