// The potential pixel by pixel, and the kernels that work it out in vector lanes: the
// widest the processor has, chosen when a field is made (for potentialsAt, once, when the
// program first asks).
#include "equipotential/potentialfield.h"

#include <cmath>

#include "platform/screen.h"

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

namespace {

// The pixels whose potentials a field keeps: the screen and a margin around it, which a
// walk along the screen's edge steps into; bands of keptBandRows rows.
constexpr int keptMargin = 8;
constexpr int keptLeft = -keptMargin, keptTop = -keptMargin;
constexpr int keptColumns = screenWidth + 2 * keptMargin, keptRows = screenHeight + 2 * keptMargin;
constexpr int keptBandRows = 16;
constexpr int keptBands = (keptRows + keptBandRows - 1) / keptBandRows;
// The pixels asked for afresh at a time, when some of those asked are not kept.
constexpr int freshBatch = 16;

}  // namespace

PotentialField::PotentialField(const ChargeTable& charges, const PotentialKernel* kernel,
                               std::optional<double> keptEpsilon)
    : charges_(charges), kernel_(kernel), keptEpsilon_(keptEpsilon) {
  if (kernel_) layOutCharges(charges_, lanes_);
}

void PotentialField::workOut(const int x[], const int y[], int count, double epsilon, double phi[]) const {
  if (!kernel_) {
    for (int i = 0; i < count; ++i) phi[i] = potentialAt(charges_, x[i], y[i], epsilon);
    return;
  }
  kernel_->potentials(lanes_, x, y, count, epsilon, phi);
}

void PotentialField::workOutBand(int band) const {
  if (kept_.empty()) {
    kept_.resize(size_t(keptColumns) * keptRows);
    bandWorkedOut_.assign(keptBands, false);
  }
  const int firstRow = band * keptBandRows;
  const int rows = firstRow + keptBandRows <= keptRows ? keptBandRows : keptRows - firstRow;
  std::vector<int> xs(size_t(rows) * keptColumns), ys(xs.size());
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < keptColumns; ++column) {
      xs[size_t(row) * keptColumns + column] = keptLeft + column;
      ys[size_t(row) * keptColumns + column] = keptTop + firstRow + row;
    }
  }
  workOut(xs.data(), ys.data(), static_cast<int>(xs.size()), *keptEpsilon_, &kept_[size_t(firstRow) * keptColumns]);
  bandWorkedOut_[band] = true;
}

void PotentialField::potentialsAt(const int x[], const int y[], int count, double epsilon, double phi[]) const {
  if (!keptEpsilon_ || epsilon != *keptEpsilon_) {
    workOut(x, y, count, epsilon, phi);
    return;
  }
  // The pixels outside the kept ones go afresh, a batch at a time.
  int freshX[freshBatch], freshY[freshBatch], freshAt[freshBatch];
  double freshPhi[freshBatch];
  int fresh = 0;
  for (int i = 0; i < count; ++i) {
    const int column = x[i] - keptLeft, row = y[i] - keptTop;
    if (column >= 0 && column < keptColumns && row >= 0 && row < keptRows) {
      const int band = row / keptBandRows;
      if (kept_.empty() || !bandWorkedOut_[band]) workOutBand(band);
      phi[i] = kept_[size_t(row) * keptColumns + column];
      continue;
    }
    freshX[fresh] = x[i];
    freshY[fresh] = y[i];
    freshAt[fresh] = i;
    if (++fresh < freshBatch) continue;
    workOut(freshX, freshY, fresh, epsilon, freshPhi);
    for (int k = 0; k < fresh; ++k) phi[freshAt[k]] = freshPhi[k];
    fresh = 0;
  }
  if (fresh > 0) {
    workOut(freshX, freshY, fresh, epsilon, freshPhi);
    for (int k = 0; k < fresh; ++k) phi[freshAt[k]] = freshPhi[k];
  }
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
