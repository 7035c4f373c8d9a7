// The whole equipotential run, as the program makes it behind its button, on a host without
// a window that does nothing on a poll. The case is built twice, with the program and
// straightforwardly, so that the summary can set them side by side. (The field-line runs
// are in route_bench.cpp, on the real input route.)
#include <string>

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

// The equipotential run of the first count charges for the typed potential: both passes.
void runEquipotentialCase(benchmark::State& state, int count, int potential) {
  program.charges = makeBenchCharges(count);
  redrawWorkArea();
  polls = 0;
  installHost(Host{countPoll, ignore, ignore, ignoreEnd});
  runEquipotential(potential);
  const long steps = polls / 2;
  installHost(hostWithoutWindow);
  for (auto _ : state) runEquipotential(potential);
  countWork(state, steps, 0, "");
}

}  // namespace

const Host hostWithoutWindow{ignore, ignore, ignore, ignoreEnd};

void registerRunCases() {
  benchmark::RegisterBenchmark("equipotential run/20 charges/two passes", runEquipotentialCase, maxCharges,
                               closedLinePotential)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(3);
  // Typed 10: lines that wind between the charges, half a million steps for twenty.
  for (const int count : {5, 10, 20})
    benchmark::RegisterBenchmark(("equipotential run/" + std::to_string(count) + " charges/potential 10").c_str(),
                                 runEquipotentialCase, count, 10)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(3);
}

}  // namespace efield
