#include "fieldlines/tracing.h"

#include <thread>
#include <utility>
#include <vector>

#include "fieldlines/lookahead.h"
#include "fieldlines/fieldkernels.h"

FieldLineRun::FieldLineRun(const ChargeTable& charges, int32_t boundPx, Stepping stepping)
    : charges_(charges), boundPx_(boundPx), state_(firstLine(charges)) {
  if (!stepping.kernel) return;
  std::vector<FieldLineState> starts = lineStarts(charges_);
  // No more workers than lines after the first.
  const int following = static_cast<int>(starts.size()) - 1;
  const int workers = stepping.workers < following ? stepping.workers : following;
  ahead_ = std::make_unique<LinesAhead>(charges_, boundPx_, std::move(starts), *stepping.kernel, workers);
}

FieldLineRun::FieldLineRun(FieldLineRun&&) noexcept = default;
FieldLineRun& FieldLineRun::operator=(FieldLineRun&&) noexcept = default;
FieldLineRun::~FieldLineRun() = default;

bool FieldLineRun::traceStep(Segment& segment) {
  if (state_.done) return false;
  if (ahead_) return takeStep(state_, charges_, ahead_->nextStep(), segment);
  return ::traceStep(state_, charges_, boundPx_, segment);
}

int FieldLineRun::workers() const { return ahead_ ? ahead_->workers() : 0; }

// Two workers already trace steps faster than the run's own thread hands them out, draws
// and polls (a worker steps eight lines at once in the widest lanes); more of them only
// wait for the same lock and, on a busy machine, keep the run's thread from its core, which
// makes the whole run slower (make bench shows it). The web page runs on the browser's one
// thread.
constexpr int usefulWorkers = 2;

Stepping fastestStepping() {
#ifdef __EMSCRIPTEN__
  const int threads = 1;
#else
  const int threads = static_cast<int>(std::thread::hardware_concurrency());
#endif
  const int spare = threads > 1 ? threads - 1 : 0;
  return Stepping{fastestFieldKernel(), spare < usefulWorkers ? spare : usefulWorkers};
}

FieldLineRun startRun(const ChargeTable& charges, int32_t boundPx, Stepping stepping) {
  return FieldLineRun(charges, boundPx, stepping);
}
