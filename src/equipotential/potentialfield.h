#pragma once
// The potential of the placed charges at a pixel, and at many pixels at once in vector
// lanes: each lane sums over the charges in table order with the operations of
// potentialAt, so that every pixel's potential is bit for bit potentialAt's whatever the
// width. The lanes serve where the tracer's candidates, the column pass's rows and the
// segment pass's pixels are known before they are compared.
#include <optional>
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
// and the charges laid out for its lanes once: what a tracer asks at every step. A field
// made to keep the potentials of one offset works each band of rows on and around the
// screen out once, in lanes, the first time a pixel of it is asked for, and from then on
// reads the band: a tracer's walk asks for nearly every pixel it passes up to nine times,
// and for its neighbours' again. The kept potentials are those worked out afresh, bit for
// bit; a pixel beyond the kept rows and columns, or another offset, is worked out as asked.
class PotentialField {
 public:
  // The field of charges (which must outlive it) worked out by kernel; null: pixel by
  // pixel with potentialAt. Without keptEpsilon nothing is kept.
  explicit PotentialField(const ChargeTable& charges, const PotentialKernel* kernel = fastestPotentialKernel(),
                          std::optional<double> keptEpsilon = std::nullopt);
  // potentialAt at the count pixels (x[i], y[i]) into phi[i].
  void potentialsAt(const int x[], const int y[], int count, double epsilon, double phi[]) const;

 private:
  const ChargeTable& charges_;                // the charges
  const PotentialKernel* kernel_;             // the kernel, or null
  LaneCharges lanes_;                         // the charges laid out for it
  std::optional<double> keptEpsilon_;         // the offset whose potentials are kept, if any
  mutable std::vector<double> kept_;          // the kept pixels' potentials, row by row; empty until the first band
  mutable std::vector<bool> bandWorkedOut_;   // by band of rows: its potentials are in kept_

  // Work out the count pixels' potentials afresh.
  void workOut(const int x[], const int y[], int count, double epsilon, double phi[]) const;
  // Work band out into kept_.
  void workOutBand(int band) const;
};

// potentialAt at the count pixels (x[i], y[i]) into phi[i], with the fastest kernel of this processor.
void potentialsAt(const ChargeTable& charges, const int x[], const int y[], int count, double epsilon, double phi[]);

}  // namespace efield
