// Whole field-line runs as a user meets them: the program's run behind its button, on the
// real input route (a script player and the headless backend, the route a window's run
// takes without its frames), against the straightforward run of the same steps, timed in
// turn within each iteration so that both see the same machine. The straightforward run is
// the plain step of the tracer's core (scalar, one thread), drawing every segment it
// draws, with no polls at all.
#include <chrono>
#include <ctime>
#include <string>
#include <thread>

#include "arrangements.h"
#include "cases.h"
#include "fieldlines/fieldkernels.h"
#include "fieldlines/run.h"
#include "fieldlines/stepping.h"
#include "fieldlines/tracing.h"
#include "backends/headless.h"
#include "model/state.h"
#include "platform/graphics.h"
#include "session/script.h"
#include "ui/screen.h"

namespace efield {

namespace {

// The clock on the wall, and the CPU time of the whole process (every thread), in seconds.
double wallClock() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
double processClock() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The straightforward run: every step on its own, every segment drawn; its steps.
long runStraightforwardly(const ChargeTable& charges, int32_t boundPx) {
  FieldLineState state = firstLine(charges);
  Segment segment;
  long steps = 0;
  for (; !state.done; ++steps)
    if (traceStep(state, charges, boundPx, segment)) line(segment.fromX, segment.fromY, segment.toX, segment.toY);
  return steps;
}

// The start script of the route (startHeadlessRoute).
Script quietScript() {
  Script script;
  std::string error;
  parseScript("key Esc\n", script, error);
  return script;
}

void ignoreEnd(int, const char*) {}
void ignoreStuck(const char*) {}


// The run over charges out to limit thousand pixels, on threads threads (0: as the program
// chooses), and the straightforward run in turn.
void runOnRoute(benchmark::State& state, ChargeTable charges, int limit, int threads) {
  const int count = charges.chargeCount;
  program.settings.fieldLineLimit = static_cast<int16_t>(limit);
  const Stepping stepping = fastestStepping(threads);
  double wall = 0, cpu = 0, straightWall = 0;
  long steps = 0;
  int used = 1;
  for (auto _ : state) {
    startHeadlessRoute();
    program.charges = charges;
    redrawWorkArea();
    const double wallBefore = wallClock(), cpuBefore = processClock();
    runFieldLinesWith(stepping, &used);
    const double wallAfter = wallClock(), cpuAfter = processClock();
    wall += wallAfter - wallBefore;
    cpu += cpuAfter - cpuBefore;
    state.SetIterationTime(wallAfter - wallBefore);
    redrawWorkArea();
    const double straightBefore = wallClock();
    steps = runStraightforwardly(charges, fieldLineLimitPx(program.settings));
    straightWall += wallClock() - straightBefore;
  }
  installHost(hostWithoutWindow);
  const double runs = double(state.iterations());
  countWork(state, double(steps), double(steps) * count, limitOf(limitThreeDivisions, widestLanes()));
  state.counters["threads"] = used;
  state.counters["threads_allowed"] = 1 + stepping.workers;
  state.counters["wall_ms"] = 1e3 * wall / runs;
  state.counters["cpu_ms"] = 1e3 * cpu / runs;
  state.counters["straightforward_ms"] = 1e3 * straightWall / runs;
}

// A field-line run natively with a given kernel and threads, on the route: the figures the
// page's run in the browser (SIMD128, two lanes) compares with.
void runWithKernel(benchmark::State& state, ChargeTable charges, int limit, const FieldKernel* kernel, int threads) {
  program.settings.fieldLineLimit = static_cast<int16_t>(limit);
  const long steps = runStraightforwardly(charges, fieldLineLimitPx(program.settings));
  int used = threads;
  for (auto _ : state) {
    state.PauseTiming();
    startHeadlessRoute();
    program.charges = charges;
    redrawWorkArea();
    state.ResumeTiming();
    runFieldLinesWith(Stepping{kernel, threads - 1}, &used);
  }
  installHost(hostWithoutWindow);
  countWork(state, double(steps), double(steps) * charges.chargeCount, limitOf(limitThreeDivisions, kernel->width));
  state.counters["threads"] = used;
  state.counters["ms_per_run"] = benchmark::Counter(1e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

void startHeadlessRoute() {
  static const Script script = quietScript();
  startHeadlessBackend(script, ignoreEnd, HeadlessOptions{0, nullptr, ignoreStuck});
}

void registerRouteCases() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  struct Arrangement {
    std::string name;
    ChargeTable charges;
    int limit;
  };
  const Arrangement arrangements[] = {
      {"20 charges of +9.9", makeWorstCharges(), 98}, {"20 charges", makeBenchCharges(20), 98},
      {"20 charges", makeBenchCharges(20), 2},        {"5 charges", makeBenchCharges(5), 98},
      {"2 charges", makeBenchCharges(2), 98},         {"1 charge", makeBenchCharges(1), 98},
      {"5 charges", makeBenchCharges(5), 2},          {"2 charges", makeBenchCharges(2), 2},
      {"1 charge", makeBenchCharges(1), 2},
  };
  for (const Arrangement& a : arrangements) {
    const std::string name = "field-line run/" + a.name + "/limit " + std::to_string(a.limit) + "/";
    // The small runs also on four threads: the run must not be slower on more threads.
    const bool small = a.charges.chargeCount <= 5;
    for (const int threads : {0, 1, 4}) {
      if (threads == 4 && !small) continue;
      const std::string onThreads = threads == 0 ? std::to_string(cores) + " threads"
                                    : threads == 1 ? "one thread"
                                                   : std::to_string(threads) + " threads";
      benchmark::internal::Benchmark* run = benchmark::RegisterBenchmark((name + onThreads).c_str(), runOnRoute, a.charges, a.limit, threads)
                                      ->Unit(benchmark::kMillisecond)
                                      ->UseManualTime()
                                      ->Repetitions(5);
      // A run of seconds once per repetition; a short one as often as Google Benchmark finds steady.
      if (!small || a.limit > 2) run->Iterations(1);
    }
  }
  // The browser test's run (limit 60) at every width, and the worst run at the browser's.
  for (const FieldKernel* kernel : runnableFieldKernels()) {
    if (kernel->width != registerWidth(kernel->set)) continue;
    const std::string set = nameOf(kernel->set, kernel->width);
    for (const int threads : {1, cores}) {
      const std::string onThreads = std::to_string(threads) + (threads == 1 ? " thread/" : " threads/");
      benchmark::RegisterBenchmark(("field-line run/browser's 20 charges/limit 60/" + onThreads + set).c_str(),
                                   runWithKernel, makeBrowserCharges(), browserLimit, kernel, threads)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->Repetitions(3);
      if (kernel->width == 2)
        benchmark::RegisterBenchmark(("field-line run/20 charges of +9.9/limit 98/" + onThreads + set).c_str(),
                                     runWithKernel, makeWorstCharges(), 98, kernel, threads)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->Repetitions(3);
    }
  }
}

}  // namespace efield
