#pragma once
// Field lines traced ahead: while one line is drawn, the lines after it are traced at the
// same time in the other vector lanes and on worker threads, and their steps wait until
// their turn comes. A line's path depends only on its start, the charges and the bound, so
// the steps handed out are exactly those the line would make traced on its own, whoever
// traced them. Nearly every step of a line draws nothing (it is near a charge, outside the
// work area, or beyond the screen out to the bound), and only its last pixel matters for
// the next step that draws: the steps are kept and handed out in runs, each ending with a
// step that draws or ends the line, so that what is kept and what the program's thread
// does grow with the steps drawn, not with all steps.
#include <cstdint>
#include <memory>
#include <vector>

#include "fieldlines/fieldkernels.h"
#include "fieldlines/stepping.h"

namespace efield {

// Steps of a line taken together: count - 1 steps that neither draw nor end the line,
// then the step last (which may do either, or neither where a tracing stopped).
struct StepRun {
  LineStep last;         // the run's last step
  int32_t fromX, fromY;  // the pixel of the step before it: where its segment starts
  long count;            // steps of the run, 1 or more
};

// The limit on the runs kept ahead (12 MB of them): a line is taken ahead only while it and
// the lines before it keep fewer.
constexpr size_t runsAheadLimit = 1 << 18;
// The charge terms the program's thread traces on its own before worker threads join a
// run: about a quarter of a millisecond of one core's work, more than waking the workers
// costs, so that a run too short to gain from them never wakes them.
constexpr long termsBeforeWorkers = 1 << 17;

// The lines of one run traced ahead, handed out run by run in the order of the run.
class LinesAhead {
 public:
  // Trace the lines starting in starts (a run's, in its order) over charges out to boundPx
  // with kernel, on up to workers threads besides the caller's, within runsLimit runs kept
  // ahead. The caller traces alone until it has made termsBefore charge terms; then as many
  // workers join as the lines still open fill with lanes.
  LinesAhead(const ChargeTable& charges, int32_t boundPx, std::vector<FieldLineState> starts, const FieldKernel& kernel,
             int workers, size_t runsLimit = runsAheadLimit, long termsBefore = termsBeforeWorkers);
  // Stops the workers, throws their work away and waits for them to end.
  ~LinesAhead();
  LinesAhead(const LinesAhead&) = delete;
  LinesAhead& operator=(const LinesAhead&) = delete;

  // The current line's next run of steps, valid until the next call; after the run that
  // ends it, the next line is current.
  const StepRun& nextRun() {
    if (next_ == end_) findNextRuns();
    const StepRun* run = next_++;
    if (run->last.ends) moveToNextLine();
    return *run;
  }
  // The worker threads that have joined the run (the caller's to ask).
  int workers() const;
  // The runs traced and not handed out yet.
  size_t runsKept() const;

 private:
  struct Tracing;
  // Point next_ and end_ at the current line's runs after those handed out, tracing more when there are none.
  void findNextRuns();
  // Hand the runs of the next line out from now on.
  void moveToNextLine();

  std::unique_ptr<Tracing> tracing_;  // the lines, their runs and the threads
  const StepRun* next_ = nullptr;     // the current line's next run to hand out
  const StepRun* end_ = nullptr;      // the end of its runs traced so far in the same block
};

}  // namespace efield
