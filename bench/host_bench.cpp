// The window backend's costs, measured in a real window (under Xvfb when there is no display):
// the poll on the tracers' hot path, the CPU that presenting one frame takes, and a whole
// field-line run in the window against the same run without one.
#include <chrono>
#include <string>

#include "arrangements.h"
#include "cases.h"
#include "fieldlines/run.h"
#include "fieldlines/stepping.h"
#include "fieldlines/tracing.h"
#include "backends/window.h"
#include "model/state.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "ui/screen.h"

namespace efield {

namespace {

// The run of the host cases: 20 charges, the largest limit.
constexpr int runLimit = 98;

bool windowTried = false;  // the window was asked for
std::string windowError;   // why it did not open, when it did not
Host windowHost;           // the host the window installed

// The seconds on the wall of one field-line run of the bench charges on the host that
// install puts in, on a freshly drawn work area, so that every run draws its lines anew;
// threads: the threads that traced it.
double timeRun(void (*install)(), int& threads) {
  install();
  program.charges = makeBenchCharges(maxCharges);
  redrawWorkArea();
  program.settings.fieldLineLimit = runLimit;
  const auto start = std::chrono::steady_clock::now();
  runFieldLinesWith(fastestStepping(program.threads), &threads);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  installHost(windowHost);
  return seconds;
}

void installWindowHost() { installHost(windowHost); }

// Open the window once; false (and the case skipped) without a display.
bool openWindow(benchmark::State& state) {
  if (!windowTried) {
    windowTried = true;
    WindowOptions options;
    options.scale = 1;
    if (startWindowBackend(options, windowError)) windowHost = installedHost();
  }
  if (!windowError.empty()) state.SkipWithError(windowError.c_str());
  return windowError.empty();
}

// Change the screen every thousand calls, so that the window always has a new frame to
// show: the count of thousands goes into three pixels as hexadecimal digits, which only
// come back to the same colours after four million calls. (A pixel changed on every call
// would come back to its colour after 256 polls, the window's count between clock reads.)
void changeScreen() {
  static unsigned calls = 0;
  const unsigned thousands = ++calls / 1000;
  for (int digit = 0; digit < 3; ++digit)
    surface.pixels[470][630 + digit] = static_cast<uint8_t>(thousands >> (4 * digit) & 15);
}

// The poll on the host that does nothing, for comparison: what the seam itself costs.
void runPollWithoutWindow(benchmark::State& state) {
  if (!openWindow(state)) return;
  installHost(hostWithoutWindow);
  for (auto _ : state) pollHost();
  installHost(windowHost);
  countWork(state, 1, 0, "");
}

// The poll while nothing on the screen changes: what most polls of a run cost.
void runPollUnchanged(benchmark::State& state) {
  if (!openWindow(state)) return;
  for (auto _ : state) pollHost();
  countWork(state, 1, 0, "");
}

// The poll while the screen changes all the time: frames at the display's rate included.
void runPollChanging(benchmark::State& state) {
  if (!openWindow(state)) return;
  const long framesBefore = presentedFrames();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    changeScreen();
    pollHost();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  countWork(state, 1, 0, "");
  state.counters["frames_per_s"] = static_cast<double>(presentedFrames() - framesBefore) / seconds;
}

// One presented frame, and the wait for the next one: the CPU time is what a frame costs.
// The pixel changes on every call, so that every call has a frame to present.
void runPresentFrame(benchmark::State& state) {
  if (!openWindow(state)) return;
  const long framesBefore = presentedFrames();
  for (auto _ : state) {
    surface.pixels[470][630] ^= 1;
    waitFrame();
  }
  countWork(state, 1, 0, "");
  state.counters["frames_presented_per_call"] =
      static_cast<double>(presentedFrames() - framesBefore) / static_cast<double>(state.iterations());
}

// The whole run in the window, on the clock on the wall: how often it repaints, and the
// share of the run's time that goes to the window backend (against the same run on the input
// route without a window).
void runInWindow(benchmark::State& state) {
  if (!openWindow(state)) return;
  const ChargeTable charges = makeBenchCharges(maxCharges);
  FieldLineState line = firstLine(charges);
  Segment segment;
  long steps = 0;
  for (; !line.done; ++steps) traceStep(line, charges, 1000 * runLimit, segment);
  double inWindow = 0, withoutWindow = 0;
  long frames = 0;
  int threads = 1;
  for (auto _ : state) {
    // The same run without the window, in turn, for the host's share.
    withoutWindow += timeRun(startHeadlessRoute, threads);
    const long framesBefore = presentedFrames();
    const double seconds = timeRun(installWindowHost, threads);
    inWindow += seconds;
    state.SetIterationTime(seconds);
    frames += presentedFrames() - framesBefore;
  }
  countWork(state, steps, static_cast<double>(steps) * maxCharges, limitOf(limitThreeDivisions, widestLanes()));
  // The run's terms compare with the limit of as many cores as threads traced it.
  state.counters["threads"] = threads;
  state.counters["frames_per_s"] = static_cast<double>(frames) / inWindow;
  state.counters["headless_ms"] = 1e3 * withoutWindow / double(state.iterations());
  // The window's share of the run's time; a run in the window that the machine's load let
  // go faster than the one without shows as none, not as a share below 0.
  state.counters["host_share"] = inWindow > withoutWindow ? 1 - withoutWindow / inWindow : 0;
}

}  // namespace

void registerHostCases() {
  benchmark::RegisterBenchmark("window/poll without the window", runPollWithoutWindow);
  benchmark::RegisterBenchmark("window/poll, screen unchanged", runPollUnchanged);
  benchmark::RegisterBenchmark("window/poll, screen changing", runPollChanging);
  benchmark::RegisterBenchmark("window/present a frame", runPresentFrame)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("window/field-line run, limit 98", runInWindow)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Repetitions(3);
}

}  // namespace efield
