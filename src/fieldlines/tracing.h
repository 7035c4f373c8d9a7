#pragma once
// A field-line run as an object: it owns its copy of the charges, the bound and the way its
// steps are made, chosen once when it starts (one by one, or traced ahead in vector lanes
// and on worker threads), so that nothing is checked again on a step. The run hands out
// the same steps whichever way it makes them. Draws nothing and reads no input; its worker
// threads end when it does.
#include <cstdint>
#include <memory>

#include "fieldlines/stepping.h"
#include "model/charges.h"

class LinesAhead;
struct FieldKernel;

// How a run makes its steps.
struct Stepping {
  const FieldKernel* kernel = nullptr;  // the kernel that traces the lines ahead; null: each step on its own
  int workers = 0;                      // threads tracing ahead besides the run's own, at most
};

// One field-line run, from the first line of charge 1 to the end of the last line.
class FieldLineRun {
 public:
  FieldLineRun(const ChargeTable& charges, int32_t boundPx, Stepping stepping);
  FieldLineRun(FieldLineRun&&) noexcept;
  FieldLineRun& operator=(FieldLineRun&&) noexcept;
  ~FieldLineRun();

  // One step of the current line; true when segment is to be drawn.
  bool traceStep(Segment& segment);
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
};

// The way this machine steps fastest: its widest kernel, on worker threads where it has hardware threads to spare.
Stepping fastestStepping();
// Start a run over the charges (chargeCount ≥ 1) with lines out to boundPx, stepped as given.
FieldLineRun startRun(const ChargeTable& charges, int32_t boundPx, Stepping stepping = fastestStepping());
