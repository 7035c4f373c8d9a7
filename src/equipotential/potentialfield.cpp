// The potential pixel by pixel, and the kernels that work it out in vector lanes: the
// widest the processor has, chosen when a field is made (for potentialsAt, once, when the
// program first asks).
#include "equipotential/potentialfield.h"

#include <cmath>

namespace efield {

double potentialAt(const ChargeTable& charges, int x, int y, double epsilon) {
  double sum = 0;
  for (int k = 1; k <= charges.chargeCount; ++k) {
    const Charge& charge = charges.slots[k];
    double dx = (charge.x - x) + epsilon;
    double dy = (charge.y - y) + epsilon;
    sum += charge.q / std::sqrt(dx * dx + dy * dy);
  }
  return sum;
}

PotentialField::PotentialField(const ChargeTable& charges, const PotentialKernel* kernel)
    : charges_(charges), kernel_(kernel) {
  if (kernel_) layOutCharges(charges_, lanes_);
}

void PotentialField::potentialsAt(const int x[], const int y[], int count, double epsilon, double phi[]) const {
  if (!kernel_) {
    for (int i = 0; i < count; ++i) phi[i] = potentialAt(charges_, x[i], y[i], epsilon);
    return;
  }
  kernel_->potentials(lanes_, x, y, count, epsilon, phi);
}

void potentialsAt(const ChargeTable& charges, const int x[], const int y[], int count, double epsilon, double phi[]) {
  static const PotentialKernel* const kernel = fastestPotentialKernel();
  PotentialField(charges, kernel).potentialsAt(x, y, count, epsilon, phi);
}

EFIELD_DECLARE_IN_LANE_SETS(template <int W> void potentials(const LaneCharges& charges, const int x[], const int y[],
                                                             int count, double epsilon, double phi[]))

namespace {

const SetKernels<PotentialKernel> setKernels[] = {EFIELD_ALL_SET_KERNELS(potentials)};

}  // namespace

std::vector<const PotentialKernel*> runnablePotentialKernels() { return runnableKernels(setKernels); }

const PotentialKernel* fastestPotentialKernel() { return fastestKernel(setKernels); }

}  // namespace efield
