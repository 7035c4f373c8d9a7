// Whole runs of the two tracers, as the program makes them behind their buttons, on a host
// without a window that does nothing on a poll. The same cases are built twice,
// with the program and straightforwardly, so that the summary can set them side by side.
#include <string>
#include <thread>

#include "arrangements.h"
#include "cases.h"
#include "equipotential/command.h"
#include "equipotential/potential.h"
#include "fieldlines/fieldkernels.h"
#include "fieldlines/run.h"
#include "fieldlines/stepping.h"
#include "fieldlines/tracing.h"
#include "model/state.h"
#include "platform/host.h"
#include "ui/screen.h"

namespace {

// The steps of a whole field-line run over charges out to the bound.
long countLineSteps(const ChargeTable& charges, int32_t boundPx) {
  FieldLineState state = firstLine(charges);
  Segment segment;
  long steps = 0;
  for (; !state.done; ++steps) traceStep(state, charges, boundPx, segment);
  return steps;
}

// How many workers a field-line run case has.
enum class Workers {
  none,     // the run's own thread alone
  chosen,   // as the program chooses them
  allCores, // one on every hardware thread but the run's own, to show what more would do
};

// The field-line run of the 20 charges with the limit in thousands of pixels, stepped as
// this machine steps fastest, with the workers of the case.
void runFieldLineCase(benchmark::State& state, int limit, Workers workers) {
  const ChargeTable charges = makeBenchCharges(maxCharges);
  program.settings.fieldLineLimit = static_cast<int16_t>(limit);
  program.settings.fieldLineLimitPx = 1000 * limit;
  const long steps = countLineSteps(charges, program.settings.fieldLineLimitPx);
  Stepping stepping = fastestStepping();
  if (workers == Workers::none) stepping.workers = 0;
  if (workers == Workers::allCores) stepping.workers = static_cast<int>(std::thread::hardware_concurrency()) - 1;
  installHost(hostWithoutWindow);
  for (auto _ : state) {
    program.charges = charges;
    runFieldLinesWith(stepping);
  }
  countWork(state, steps, static_cast<double>(steps) * maxCharges, limitOf(limitThreeDivisions, widestLanes()));
  // The threads a whole run has used, its own among them.
  FieldLineRun run = startRun(charges, program.settings.fieldLineLimitPx, stepping);
  Segment segment;
  while (!run.done()) run.traceStep(segment);
  state.counters["threads"] = 1 + run.workers();
}

#ifndef EFIELD_SCALAR_KERNELS
// The browser test's field-line run, natively on the run's own thread with a kernel: the
// figures the page's run in the browser (SIMD128, two lanes) compares with.
void runBrowserCase(benchmark::State& state, const FieldKernel* kernel) {
  const ChargeTable charges = makeBrowserCharges();
  program.settings.fieldLineLimit = browserLimit;
  program.settings.fieldLineLimitPx = 1000 * browserLimit;
  const long steps = countLineSteps(charges, program.settings.fieldLineLimitPx);
  installHost(hostWithoutWindow);
  for (auto _ : state) {
    program.charges = charges;
    runFieldLinesWith(Stepping{kernel, 0});
  }
  countWork(state, steps, static_cast<double>(steps) * maxCharges, limitOf(limitThreeDivisions, kernel->width));
  state.counters["ms_per_run"] = benchmark::Counter(1e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
#endif

// Polls made by the program; the tracer polls twice in every step.
long polls = 0;
// Count a poll.
void countPoll() { ++polls; }
// Nothing to do for the other host operations: the runs never wait and never end the program.
void ignore() {}
void ignoreEnd(int) {}

// The equipotential run of the 20 charges for the closed lines' potential: both passes.
void runEquipotentialCase(benchmark::State& state) {
  program.charges = makeBenchCharges(maxCharges);
  redrawWorkArea();
  program.targetPotential = closedLinePotential * 2 / 1000.0;
  polls = 0;
  installHost(Host{countPoll, ignore, ignore, ignoreEnd});
  resetForRun();
  runEquipotential();
  const long steps = polls / 2;
  installHost(hostWithoutWindow);
  for (auto _ : state) {
    resetForRun();
    runEquipotential();
  }
  countWork(state, steps, 0, "");
}

}  // namespace

const Host hostWithoutWindow{ignore, ignore, ignore, ignoreEnd};

void registerRunCases() {
  // The field-line runs are timed by the clock on the wall, what a user waits: with worker
  // threads a run's work is spread over several threads' CPU time, and the run on one
  // thread is timed alike to compare with.
  for (int limit : {2, 98}) {
    const std::string name = "field-line run/20 charges/limit " + std::to_string(limit);
    benchmark::RegisterBenchmark((name + "/one thread").c_str(), runFieldLineCase, limit, Workers::none)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(3);
    benchmark::RegisterBenchmark((name + "/worker threads").c_str(), runFieldLineCase, limit, Workers::chosen)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(3);
    benchmark::RegisterBenchmark((name + "/a worker on every other hardware thread").c_str(), runFieldLineCase, limit,
                                 Workers::allCores)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(3);
  }
#ifndef EFIELD_SCALAR_KERNELS
  for (const FieldKernel* kernel : runnableFieldKernels())
    if (kernel->width == registerWidth(kernel->set))
      benchmark::RegisterBenchmark(("field-line run/browser's 20 charges/limit 60/one thread/" + nameOf(kernel->set, kernel->width)).c_str(),
                                   runBrowserCase, kernel)
          ->Unit(benchmark::kMillisecond)
          ->Repetitions(3);
#endif
  benchmark::RegisterBenchmark("equipotential run/20 charges/two passes", runEquipotentialCase)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(3);
}
