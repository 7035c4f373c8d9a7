#pragma once
// A field-line run as an object: it owns its copy of the charges, the bound and the way its
// steps are made, chosen once when it starts (one by one, or traced ahead in vector lanes
// and on worker threads), so that nothing is checked again on a step. The run hands out
// the same steps whichever way it makes them. Draws nothing and reads no input; its worker
// threads end when it does.
#include <cstdint>
#include <memory>

#include "fieldlines/lookahead.h"
#include "fieldlines/stepping.h"
#include "model/charges.h"

namespace efield {

struct FieldKernel;

// How a run makes its steps.
struct Stepping {
  const FieldKernel* kernel = nullptr;  // the kernel that traces the lines ahead; null: each step on its own
  int workers = 0;                      // threads tracing ahead besides the run's own, at most
  long termsAlone = termsBeforeWorkers;  // charge terms the run's own thread traces before workers join it
};

// One field-line run, from the first line of charge 1 to the end of the last line.
// Traced ahead, the run knows a step's head only at a step that draws or ends a line, or
// at the end of a run of steps that do neither (lookahead.h): state() is exact after
// those, and between them tells the line and the last such step.
class FieldLineRun {
 public:
  FieldLineRun(const ChargeTable& charges, int32_t boundPx, Stepping stepping);
  FieldLineRun(FieldLineRun&&) noexcept;
  FieldLineRun& operator=(FieldLineRun&&) noexcept;
  ~FieldLineRun();

  // One step of the current line; true when segment is to be drawn.
  bool traceStep(Segment& segment);
  // Pass up to most steps that neither draw nor end a line, as traceStep would make them;
  // how many were passed, 0 when the next step draws or ends its line. A call does about
  // a millisecond of work at most.
  long passUndrawnSteps(long most);
  // Where the run stands.
  const FieldLineState& state() const { return state_; }
  // Whether the last line of the last charge has ended.
  bool done() const { return state_.done; }
  // The worker threads that have started tracing its lines ahead.
  int workers() const;

 private:
  ChargeTable charges_;                // the charges, as the run started
  int32_t boundPx_;                    // the bound of its lines
  FieldLineState state_;               // its current line and head
  std::unique_ptr<LinesAhead> ahead_;  // the lines traced ahead; null when stepping one by one
  StepRun run_{};                      // the run whose steps are handed out (stepping one by one, one step)
  long left_ = 0;                      // of its steps, those not handed out yet

  // The next run of steps into run_ and left_: the next one traced ahead, or the next step made now.
  void takeNextRun();
  // The last step of run_, when every other has been handed out; true when segment is to be drawn.
  bool takeLastStep(Segment& segment);
};

// The way this machine steps fastest: its widest kernel, with a worker on every hardware
// thread but the caller's, or on threads - 1 when threads (≥ 1) is given.
Stepping fastestStepping(int threads = 0);
// Start a run over the charges (chargeCount ≥ 1) with lines out to boundPx, stepped as given.
FieldLineRun startRun(const ChargeTable& charges, int32_t boundPx, Stepping stepping = fastestStepping());

}  // namespace efield
