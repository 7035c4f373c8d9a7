// The field-line kernels built into the program, and the choice among them by what the
// processor reports when the program runs. Each instruction set's copy of the kernels
// (fieldlanes.cpp) lives in its own namespace.
#include "fieldlines/fieldkernels.h"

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
    EFIELD_SET_KERNELS(base, lanes_base, stepHeads),
#if defined(__x86_64__)
    EFIELD_SET_KERNELS(avx2, lanes_avx2, stepHeads),
    EFIELD_SET_KERNELS(avx512, lanes_avx512, stepHeads),
#endif
};

}  // namespace

std::vector<const FieldKernel*> runnableFieldKernels() { return runnableKernels(setKernels); }

const FieldKernel* fastestFieldKernel() { return fastestKernel(setKernels); }

