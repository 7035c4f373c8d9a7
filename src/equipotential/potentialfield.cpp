// The potential pixel by pixel, and the kernels that work it out in vector lanes: the
// widest the processor has, chosen when a field is made (for potentialsAt, once, when the
// program first asks).
#include "equipotential/potentialfield.h"

#include <algorithm>
#include <climits>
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

namespace {

// The blocks a field keeps: a table of 128 by 128 blocks, 512 by 256 pixels, 1.2 MB; a
// block's place in it is its column and row in blocks, each modulo 128.
constexpr int keptSide = 128;
// The pixels a call may ask for at once and have kept: the tracer's nine candidates.
constexpr int keptBatch = 16;

// The block of a pixel: its column and row in blocks, and the pixel's place in the block.
// The shifts round towards minus infinity, so that pixels left of or above the screen
// have blocks of their own too.
struct BlockOf {
  int column, row, place;
};
BlockOf blockOf(int x, int y) { return BlockOf{x >> 2, y >> 1, (y & 1) * 4 + (x & 3)}; }
size_t slotOf(int column, int row) { return size_t(row & (keptSide - 1)) * keptSide + size_t(column & (keptSide - 1)); }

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

void PotentialField::readKept(const int x[], const int y[], int count, double phi[]) const {
  if (kept_.empty()) kept_.assign(size_t(keptSide) * keptSide, KeptBlock{0, INT_MIN, {}});
  // The blocks not kept, each once, their eight pixels worked out together.
  int missing[keptBatch][2];
  int missed = 0;
  for (int i = 0; i < count; ++i) {
    const BlockOf b = blockOf(x[i], y[i]);
    const KeptBlock& block = kept_[slotOf(b.column, b.row)];
    if (block.column == b.column && block.row == b.row) continue;
    bool listed = false;
    for (int k = 0; k < missed; ++k) listed = listed || (missing[k][0] == b.column && missing[k][1] == b.row);
    if (listed) continue;
    missing[missed][0] = b.column;
    missing[missed][1] = b.row;
    ++missed;
  }
  if (missed > 0) {
    int blockX[keptBatch * 8], blockY[keptBatch * 8];
    double blockPhi[keptBatch * 8];
    for (int k = 0; k < missed; ++k)
      for (int place = 0; place < 8; ++place) {
        blockX[k * 8 + place] = missing[k][0] * 4 + place % 4;
        blockY[k * 8 + place] = missing[k][1] * 2 + place / 4;
      }
    workOut(blockX, blockY, missed * 8, *keptEpsilon_, blockPhi);
    for (int k = 0; k < missed; ++k) {
      KeptBlock& block = kept_[slotOf(missing[k][0], missing[k][1])];
      block.column = missing[k][0];
      block.row = missing[k][1];
      std::copy(&blockPhi[k * 8], &blockPhi[k * 8 + 8], block.phi);
    }
  }
  // Two blocks of one call may share a place in the table: the later one pushed the
  // earlier out, whose pixels are then worked out on their own.
  for (int i = 0; i < count; ++i) {
    const BlockOf b = blockOf(x[i], y[i]);
    const KeptBlock& block = kept_[slotOf(b.column, b.row)];
    if (block.column == b.column && block.row == b.row) {
      phi[i] = block.phi[b.place];
    } else {
      workOut(&x[i], &y[i], 1, *keptEpsilon_, &phi[i]);
    }
  }
}

void PotentialField::potentialsAt(const int x[], const int y[], int count, double epsilon, double phi[]) const {
  if (!keptEpsilon_ || epsilon != *keptEpsilon_) {
    workOut(x, y, count, epsilon, phi);
    return;
  }
  for (int first = 0; first < count; first += keptBatch)
    readKept(&x[first], &y[first], count - first < keptBatch ? count - first : keptBatch, &phi[first]);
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
