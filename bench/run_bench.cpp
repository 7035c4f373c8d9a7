// The whole equipotential run, as the program makes it behind its button, on a host without
// a window that does nothing on a poll. The case is built twice, with the program and
// straightforwardly, so that the summary can set them side by side. (The field-line runs
// are in route_bench.cpp, on the real input route.)
#include "arrangements.h"
#include "cases.h"
#include "equipotential/command.h"
#include "model/state.h"
#include "platform/host.h"
#include "ui/screen.h"

namespace efield {

namespace {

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
  polls = 0;
  installHost(Host{countPoll, ignore, ignore, ignoreEnd});
  runEquipotential(closedLinePotential);
  const long steps = polls / 2;
  installHost(hostWithoutWindow);
  for (auto _ : state) runEquipotential(closedLinePotential);
  countWork(state, steps, 0, "");
}

}  // namespace

const Host hostWithoutWindow{ignore, ignore, ignore, ignoreEnd};

void registerRunCases() {
  benchmark::RegisterBenchmark("equipotential run/20 charges/two passes", runEquipotentialCase)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(3);
}

}  // namespace efield
