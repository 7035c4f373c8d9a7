#include "fieldlines/tracing.h"

#include <thread>
#include <utility>
#include <vector>

#include "fieldlines/lookahead.h"
#include "fieldlines/fieldkernels.h"

namespace efield {

FieldLineRun::FieldLineRun(const ChargeTable& charges, int32_t boundPx, Stepping stepping)
    : charges_(charges), boundPx_(boundPx), state_(firstLine(charges)) {
  if (!stepping.kernel) return;
  std::vector<FieldLineState> starts = lineStarts(charges_);
  // No more workers than lines after the first.
  const int following = static_cast<int>(starts.size()) - 1;
  const int workers = stepping.workers < following ? stepping.workers : following;
  ahead_ = std::make_unique<LinesAhead>(charges_, boundPx_, std::move(starts), *stepping.kernel, workers, runsAheadLimit,
                                        stepping.termsAlone);
}

FieldLineRun::FieldLineRun(FieldLineRun&&) noexcept = default;
FieldLineRun& FieldLineRun::operator=(FieldLineRun&&) noexcept = default;
FieldLineRun::~FieldLineRun() = default;

// Stepping one by one, a pass makes about this many charge terms: well under a
// millisecond on any machine the program runs on.
constexpr long termsPerPass = 1 << 16;

void FieldLineRun::takeNextRun() {
  if (ahead_) {
    run_ = ahead_->nextRun();
  } else {
    run_ = StepRun{stepHead(charges_, state_.headX, state_.headY, boundPx_), state_.pixelX, state_.pixelY, 1};
    endsLine(state_.watch, run_.last);
  }
  left_ = run_.count;
}

bool FieldLineRun::takeLastStep(Segment& segment) {
  state_.pixelX = run_.fromX;
  state_.pixelY = run_.fromY;
  return takeStep(state_, charges_, run_.last, segment);
}

bool FieldLineRun::traceStep(Segment& segment) {
  if (state_.done) return false;
  if (left_ == 0) takeNextRun();
  if (--left_ > 0) return false;
  return takeLastStep(segment);
}

// Traced ahead, a pass goes on into at most one run it has not started, which hands it
// out or traces it (a fraction of a millisecond); stepping one by one, it makes the steps
// of termsPerPass charge terms at most.
long FieldLineRun::passUndrawnSteps(long most) {
  const long terms = charges_.chargeCount > 0 ? charges_.chargeCount : 1;
  const long limit = ahead_ || most < termsPerPass / terms ? most : termsPerPass / terms;
  long passed = 0;
  bool started = false;
  while (passed < limit && !state_.done) {
    if (left_ == 0) {
      if (ahead_ && started) break;
      takeNextRun();
      started = true;
    }
    const long passable = run_.last.drawn || run_.last.ends ? left_ - 1 : left_;
    const long pass = passable < limit - passed ? passable : limit - passed;
    left_ -= pass;
    passed += pass;
    if (left_ > 0) break;
    Segment unused;
    takeLastStep(unused);
  }
  return passed;
}

int FieldLineRun::workers() const { return ahead_ ? ahead_->workers() : 0; }

// The program's thread hands out runs of steps, draws and polls far faster than any number
// of workers traces them, so every hardware thread but its own may trace (make bench shows
// the run against the limit of the cores it uses); a run takes only those its lines fill,
// and only once it has proved long (lookahead.h). The web page's build without threads
// runs on the browser's one thread; the one with threads has a worker started for every
// hardware thread before the program begins.
Stepping fastestStepping(int threads) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  const int hardware = 1;
#else
  const int hardware = static_cast<int>(std::thread::hardware_concurrency());
#endif
  const int used = threads > 0 ? threads : hardware;
  return Stepping{fastestFieldKernel(), used > 1 ? used - 1 : 0};
}

FieldLineRun startRun(const ChargeTable& charges, int32_t boundPx, Stepping stepping) {
  return FieldLineRun(charges, boundPx, stepping);
}

}  // namespace efield
