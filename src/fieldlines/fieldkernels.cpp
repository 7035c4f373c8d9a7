// The field-line kernels built into the program, and the choice among them by what the
// processor reports when the program runs. Each instruction set's copy of the kernels
// (fieldlanes.cpp) lives in its own namespace.
#include "fieldlines/fieldkernels.h"

EFIELD_DECLARE_IN_LANE_SETS(template <int W> void stepHeads(const LaneCharges& charges, double headX[], double headY[],
                                                            int32_t boundPx, int steps, LineStep* out[]))

namespace {

const SetKernels<FieldKernel> setKernels[] = {EFIELD_ALL_SET_KERNELS(stepHeads)};

}  // namespace

std::vector<const FieldKernel*> runnableFieldKernels() { return runnableKernels(setKernels); }

const FieldKernel* fastestFieldKernel() { return fastestKernel(setKernels); }

