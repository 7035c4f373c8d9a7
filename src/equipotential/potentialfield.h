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
// made to keep the potentials of one offset keeps those it has worked out, in blocks of
// four by two pixels, each worked out whole in lanes the first time one of its pixels is
// asked for: a tracer's walk asks for nearly every pixel near its path up to nine times,
// and passes along its lines more than once. The blocks are kept in a table of fixed size
// where each has one place, so that the blocks near each other never push each other out
// and a walk that wanders far holds no more memory; a block pushed out is worked out anew
// when it is asked for again, to the same bits.
class PotentialField {
 public:
  // The field of charges (which must outlive it) worked out by kernel; null: pixel by
  // pixel with potentialAt. Without keptEpsilon nothing is kept.
  explicit PotentialField(const ChargeTable& charges, const PotentialKernel* kernel = fastestPotentialKernel(),
                          std::optional<double> keptEpsilon = std::nullopt);
  // potentialAt at the count pixels (x[i], y[i]) into phi[i].
  void potentialsAt(const int x[], const int y[], int count, double epsilon, double phi[]) const;

 private:
  // The potentials of a block of pixels: columns 4·column to 4·column + 3, rows 2·row and 2·row + 1.
  struct KeptBlock {
    int column, row;  // the block's place, in blocks; row INT_MIN: nothing kept here yet
    double phi[8];    // its pixels' potentials, the upper row first
  };
  const ChargeTable& charges_;               // the charges
  const PotentialKernel* kernel_;            // the kernel, or null
  LaneCharges lanes_;                        // the charges laid out for it
  std::optional<double> keptEpsilon_;        // the offset whose potentials are kept, if any
  mutable std::vector<KeptBlock> kept_;      // the kept blocks by their place in the table; empty until the first

  // Work the count pixels' potentials out afresh.
  void workOut(const int x[], const int y[], int count, double epsilon, double phi[]) const;
  // The kept potentials at the count pixels into phi, the blocks not kept worked out first.
  void readKept(const int x[], const int y[], int count, double phi[]) const;
};

// potentialAt at the count pixels (x[i], y[i]) into phi[i], with the fastest kernel of this processor.
void potentialsAt(const ChargeTable& charges, const int x[], const int y[], int count, double epsilon, double phi[]);

}  // namespace efield
