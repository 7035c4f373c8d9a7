// The memory the lines traced ahead hold: a line is taken ahead only within the limit on
// the runs kept, so that a run whose lines hold many runs keeps no more than the tracers'
// lanes bring in at once, however far ahead its workers could trace.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "fieldlines/fieldkernels.h"
#include "fieldlines/lookahead.h"
#include "fieldlines/stepping.h"
#include "lanes/lanecharges.h"

namespace efield {

namespace {

// What one lane adds to the kept runs each time its line is handed over, at most: the
// program's thread traces 256 steps at a time; a worker hands its line over once its runs
// fill a block of 1024, looking after each piece of 64 steps (lookahead.cpp).
constexpr size_t callerRunsPerTurn = 256;
constexpr size_t workerRunsPerTurn = 1024 + 64;

// Twenty charges of ±9.9 on a grid, with lines out to a far bound: 320 lines, some 17 000
// runs, most of them ahead of the line being handed out if nothing held the tracers back.
ChargeTable gridOfCharges() {
  ChargeTable charges;
  for (int i = 1; i <= 20; ++i) {
    const auto x = static_cast<int16_t>(40 + i % 5 * 140), y = static_cast<int16_t>(120 + i / 5 * 90);
    charges.slots[i] = Charge{x, y, i % 2 ? 9.9 : -9.9};
  }
  charges.chargeCount = 20;
  return charges;
}

struct Tracers {
  const FieldKernel* kernel;
  int workers;
};

// With the least limit, a line is taken ahead only while no line before it keeps a run:
// the runs kept are at most what the lanes of the program's thread and of the workers
// hand over in one turn each, at every run handed out to the run's end.
TEST(LinesAhead, KeepNoMoreRunsThanTheLimitLets) {
  const ChargeTable charges = gridOfCharges();
  constexpr int32_t boundPx = 20000;
  std::vector<Tracers> tracers;
  for (const FieldKernel* kernel : runnableFieldKernels()) tracers.push_back({kernel, 0});
  if (tracers.empty()) GTEST_SKIP() << "this processor has no field-line kernels";
  tracers.push_back({tracers.front().kernel, 2});
  const size_t lines = lineStarts(charges).size();
  for (const Tracers& t : tracers) {
    SCOPED_TRACE(nameOf(t.kernel->set, t.kernel->width) + " with " + std::to_string(t.workers) + " workers");
    const size_t width = static_cast<size_t>(t.kernel->width);
    const size_t most = width * callerRunsPerTurn + static_cast<size_t>(t.workers) * width * workerRunsPerTurn;
    LinesAhead ahead(charges, boundPx, lineStarts(charges), *t.kernel, t.workers, 1);
    size_t ended = 0, runs = 0, peak = 0;
    while (ended < lines) {
      if (ahead.nextRun().last.ends) ++ended;
      ++runs;
      const size_t kept = ahead.runsKept();
      if (kept > peak) peak = kept;
    }
    EXPECT_LE(peak, most) << "of " << runs << " runs in all";
    EXPECT_GT(runs, 3 * most) << "the run's runs would pass the bound many times over";
  }
}

// Worker threads join a run only once the program's thread has traced the charge terms
// the run was given alone, and then no more than the lines still open fill with lanes
// beyond the program's thread's own. One charge starts 16 lines; twenty start 320.
TEST(LinesAhead, WorkersJoinOnlyRunsThatProveLongAndOnlyAsManyAsTheLinesFill) {
  const FieldKernel* fastest = fastestFieldKernel();
  if (!fastest) GTEST_SKIP() << "this processor has no field-line kernels";
  ChargeTable one;
  one.slots[1] = Charge{320, 260, 9.9};
  one.chargeCount = 1;
  const long width = fastest->width;
  const long linesBeyondOwn = static_cast<long>(lineStarts(one).size()) - width;
  const int oneChargeFills = static_cast<int>(linesBeyondOwn > 0 ? (linesBeyondOwn + width - 1) / width : 0);
  struct Case {
    const char* name;
    ChargeTable charges;
    int32_t boundPx;
    int allowed;      // workers the run may have
    long termsAlone;  // terms the program's thread traces alone
    int workers;      // workers that join
  };
  const Case cases[] = {
      {"a short run", one, 2000, 14, termsBeforeWorkers, 0},
      {"a run with no terms alone", one, 98000, 14, 0, oneChargeFills < 14 ? oneChargeFills : 14},
      {"a long run", gridOfCharges(), 20000, 14, termsBeforeWorkers, 14},
      {"a long run allowed fewer", gridOfCharges(), 20000, 3, termsBeforeWorkers, 3},
      {"a long run allowed none", gridOfCharges(), 20000, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<FieldLineState> starts = lineStarts(c.charges);
    const size_t lines = starts.size();
    LinesAhead ahead(c.charges, c.boundPx, std::move(starts), *fastest, c.allowed, runsAheadLimit, c.termsAlone);
    for (size_t ended = 0; ended < lines;)
      if (ahead.nextRun().last.ends) ++ended;
    EXPECT_EQ(ahead.workers(), c.workers);
  }
}

}  // namespace

}  // namespace efield
