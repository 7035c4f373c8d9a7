#include "fieldlines/tracing.h"

#include <utility>

#include "fieldlines/lookahead.h"
#include "fieldlines/fieldkernels.h"

FieldLineRun::FieldLineRun(const ChargeTable& charges, int32_t boundPx, Stepping stepping)
    : charges_(charges), boundPx_(boundPx), state_(firstLine(charges)) {
  if (stepping.kernel) ahead_ = std::make_unique<LinesAhead>(charges_, boundPx_, lineStarts(charges_), *stepping.kernel);
}

FieldLineRun::FieldLineRun(FieldLineRun&&) noexcept = default;
FieldLineRun& FieldLineRun::operator=(FieldLineRun&&) noexcept = default;
FieldLineRun::~FieldLineRun() = default;

bool FieldLineRun::traceStep(Segment& segment) {
  if (state_.done) return false;
  if (ahead_) return takeStep(state_, charges_, ahead_->nextStep(), segment);
  return ::traceStep(state_, charges_, boundPx_, segment);
}

Stepping fastestStepping() {
  return Stepping{fastestFieldKernel()};
}

FieldLineRun startRun(const ChargeTable& charges, int32_t boundPx, Stepping stepping) {
  return FieldLineRun(charges, boundPx, stepping);
}
