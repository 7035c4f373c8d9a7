// The field-line kernels built into the program, and the choice among them by what the
// processor reports when the program runs. Each instruction set's copy of the kernels
// (fieldlanes.cpp) lives in its own namespace.
#include "fieldlines/fieldkernels.h"

namespace efield {

EFIELD_DECLARE_IN_LANE_SETS(template <int W> void stepHeads(const LaneCharges& charges, double headX[], double headY[],
                                                            int32_t boundPx, int steps, LineStep* out[]))
EFIELD_DECLARE_IN_LANE_SETS(template <int W> void pulls(const LaneCharges& charges, const double x[], const double y[],
                                                        int count, double sumX[], double sumY[]))

namespace {

const SetKernels<FieldKernel> setKernels[] = {EFIELD_ALL_SET_KERNELS(stepHeads)};
const SetKernels<PullKernel> setPullKernels[] = {EFIELD_ALL_SET_KERNELS(pulls)};

}  // namespace

std::vector<const FieldKernel*> runnableFieldKernels() { return runnableKernels(setKernels); }

const FieldKernel* fastestFieldKernel() { return fastestKernel(setKernels); }


std::vector<const PullKernel*> runnablePullKernels() { return runnableKernels(setPullKernels); }

const PullKernel* fastestPullKernel() { return fastestKernel(setPullKernels); }

void pullsAt(const ChargeTable& charges, const PullKernel* kernel, const double x[], const double y[], int count,
             double sumX[], double sumY[]) {
  if (kernel) {
    LaneCharges lanes;
    layOutCharges(charges, lanes);
    return kernel->pulls(lanes, x, y, count, sumX, sumY);
  }
  for (int i = 0; i < count; ++i) {
    const FieldSample field = sampleField(charges, x[i], y[i]);
    sumX[i] = field.stepX * field.strength;
    sumY[i] = field.stepY * field.strength;
  }
}

}  // namespace efield
