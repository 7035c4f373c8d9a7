// Whole runs of the two tracers, as the program makes them behind their buttons, on a host
// without a window that does nothing on a poll. The same cases are built twice,
// with the program and straightforwardly, so that the summary can set them side by side.
#include <string>

#include "arrangements.h"
#include "cases.h"
#include "equipotential/command.h"
#include "equipotential/potential.h"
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

// The field-line run of the 20 charges with the limit in thousands of pixels, stepped as
// this machine steps fastest, on its own thread alone or with the worker threads.
void runFieldLineCase(benchmark::State& state, int limit, bool workers) {
  const ChargeTable charges = makeBenchCharges(maxCharges);
  program.settings.fieldLineLimit = static_cast<int16_t>(limit);
  program.settings.fieldLineLimitPx = 1000 * limit;
  const long steps = countLineSteps(charges, program.settings.fieldLineLimitPx);
  Stepping stepping = fastestStepping();
  if (!workers) stepping.workers = 0;
  installHost(hostWithoutWindow);
  for (auto _ : state) {
    program.charges = charges;
    runFieldLinesWith(stepping);
  }
  countWork(state, steps, static_cast<double>(steps) * maxCharges, limitOf(limitThreeDivisions, widestLanes()));
  state.counters["threads"] = 1 + startRun(charges, program.settings.fieldLineLimitPx, stepping).workers();
}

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
  // With worker threads a run is timed by the clock on the wall: its work is spread over
  // several threads' CPU time.
  for (int limit : {2, 98}) {
    const std::string name = "field-line run/20 charges/limit " + std::to_string(limit);
    benchmark::RegisterBenchmark((name + "/one thread").c_str(), runFieldLineCase, limit, false)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(3);
    benchmark::RegisterBenchmark((name + "/worker threads").c_str(), runFieldLineCase, limit, true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(3);
  }
  benchmark::RegisterBenchmark("equipotential run/20 charges/two passes", runEquipotentialCase)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(3);
}
