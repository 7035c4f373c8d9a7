#pragma once
// The potential of the placed charges at a pixel, and at many pixels at once in vector
// lanes: each lane sums over the charges in table order with the operations of
// potentialAt, so that every pixel's potential is bit for bit potentialAt's whatever the
// width. The lanes serve where the tracer's candidates, the column pass's rows and the
// segment pass's pixels are known before they are compared.
#include <vector>

#include "lanes/lanecharges.h"

namespace efield {

// A potential kernel: the potentials of many pixels, width at a time, built for one instruction set.
struct PotentialKernel {
  LaneSet set;  // the instruction set it is built for
  int width;    // pixels worked out at once (the last few in fewer lanes)
  // The potentials at the count pixels (x[i], y[i]), measured as potentialAt(…, x[i], y[i], epsilon) is, into phi[i].
  void (*potentials)(const LaneCharges& charges, const int x[], const int y[], int count, double epsilon, double phi[]);
};

// Sum over the charges of q / d, d measured from (x + ε, y + ε) offsets as the passes and the tracer use it.
double potentialAt(const ChargeTable& charges, int x, int y, double epsilon);
// Every kernel this processor runs: each width in every instruction set it has.
std::vector<const PotentialKernel*> runnablePotentialKernels();
// The kernel that fills the widest vector registers this processor has, or null where the program has none.
const PotentialKernel* fastestPotentialKernel();

// The potentials of one charge table at many pixels, with a kernel chosen when it is made
// and the charges laid out for its lanes once: what a tracer asks at every step.
class PotentialField {
 public:
  // The field of charges (which must outlive it) worked out by kernel; null: pixel by pixel with potentialAt.
  explicit PotentialField(const ChargeTable& charges, const PotentialKernel* kernel = fastestPotentialKernel());
  // potentialAt at the count pixels (x[i], y[i]) into phi[i].
  void potentialsAt(const int x[], const int y[], int count, double epsilon, double phi[]) const;

 private:
  const ChargeTable& charges_;      // the charges
  const PotentialKernel* kernel_;  // the kernel, or null
  LaneCharges lanes_;               // the charges laid out for it
};

// potentialAt at the count pixels (x[i], y[i]) into phi[i], with the fastest kernel of this processor.
void potentialsAt(const ChargeTable& charges, const int x[], const int y[], int count, double epsilon, double phi[]);

}  // namespace efield
