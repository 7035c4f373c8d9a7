#pragma once
// Field lines traced ahead: while one line is drawn step by step, the lines after it are
// traced at the same time in the other vector lanes and on worker threads, and their steps
// wait until their turn comes. A line's path depends only on its start, the charges and
// the bound, so the steps handed out are exactly those the line would make traced on its
// own, whoever traced them.
#include <cstdint>
#include <memory>
#include <vector>

#include "fieldlines/fieldkernels.h"
#include "fieldlines/stepping.h"

// The lines of one run traced ahead, handed out step by step in the order of the run.
class LinesAhead {
 public:
  // Trace the lines starting in starts (a run's, in its order) over charges out to boundPx
  // with kernel, on workers threads besides the caller's.
  LinesAhead(const ChargeTable& charges, int32_t boundPx, std::vector<FieldLineState> starts, const FieldKernel& kernel,
             int workers);
  // Stops the workers, throws their work away and waits for them to end.
  ~LinesAhead();
  LinesAhead(const LinesAhead&) = delete;
  LinesAhead& operator=(const LinesAhead&) = delete;

  // The current line's next step; after the step that ends it, the next line is current.
  const LineStep& nextStep() {
    if (next_ == end_) findNextSteps();
    const LineStep* step = next_++;
    if (step->ends) moveToNextLine();
    return *step;
  }
  // The worker threads tracing ahead.
  int workers() const;

 private:
  struct Tracing;
  // Point next_ and end_ at the current line's steps after those handed out, tracing more when there are none.
  void findNextSteps();
  // Hand the steps of the next line out from now on.
  void moveToNextLine();

  std::unique_ptr<Tracing> tracing_;  // the lines, their steps and the threads
  const LineStep* next_ = nullptr;    // the current line's next step to hand out
  const LineStep* end_ = nullptr;     // the end of its steps traced so far in the same block
};
