// The views of the field over 20 charges: each worked out again as after a placement (a
// redraw), with the kernels in lanes and with the straightforward loops, and added to a
// frame as every presented frame adds them.
#include "app/views.h"
#include "arrangements.h"
#include "cases.h"
#include "model/state.h"
#include "platform/display.h"
#include "platform/views.h"

namespace efield {

namespace {

// One view worked out anew by compute, with the kernels (lanes) or without.
template <typename Compute>
void runRedraw(benchmark::State& state, Compute compute) {
  const ChargeTable charges = makeBenchCharges(20);
  ViewLayers layers;
  for (auto _ : state) {
    compute(layers, charges);
    benchmark::DoNotOptimize(layers.map.data());
  }
  countWork(state, 1, 0, limitOf(limitOneDivision, widestLanes()));
}

// The live field lines of count charges traced anew, as for every frame while a charge is
// dragged (out to the first margin) or once it rests (out to the field lines' bound), on
// one thread or on every core.
void runLiveLines(benchmark::State& state, int count, int32_t boundPx, int threads) {
  const ChargeTable charges = makeBenchCharges(count);
  const Stepping stepping = fastestStepping(threads);
  ViewLayers layers;
  for (auto _ : state) {
    computeLiveLines(layers, charges, boundPx, stepping);
    benchmark::DoNotOptimize(layers.linePixels.data());
  }
  state.counters["pixels"] = double(layers.linePixels.size());
}

// Every view added to a frame of the screen, once they are worked out.
void runFrame(benchmark::State& state) {
  program.charges = makeBenchCharges(20);
  for (int v = 0; v < viewCount; ++v) showView(View(v), true);
  static Frame frame;
  for (auto _ : state) {
    drawViews(frame);
    benchmark::DoNotOptimize(frame.pixels);
  }
  for (int v = 0; v < viewCount; ++v) showView(View(v), false);
  countWork(state, 1, 0, limitOf(limitOneDivision, widestLanes()));
}

}  // namespace

void registerViewCases() {
  const PotentialKernel* potential = fastestPotentialKernel();
  const PullKernel* pull = fastestPullKernel();
  const Settings settings;
  for (const bool lanes : {true, false}) {
    const std::string how = lanes ? " in lanes" : " plain";
    const PotentialKernel* p = lanes ? potential : nullptr;
    const PullKernel* f = lanes ? pull : nullptr;
    if (lanes && (!p || !f)) continue;
    benchmark::RegisterBenchmark(("views: map" + how + "/20 charges").c_str(), [p](benchmark::State& state) {
      runRedraw(state, [p](ViewLayers& layers, const ChargeTable& charges) { computeMap(layers, charges, p); });
    })->Repetitions(3);
    benchmark::RegisterBenchmark(("views: arrows" + how + "/20 charges").c_str(), [f, settings](benchmark::State& state) {
      runRedraw(state, [f, settings](ViewLayers& layers, const ChargeTable& charges) { computeArrows(layers, charges, settings, f); });
    })->Repetitions(3);
    benchmark::RegisterBenchmark(("views: zeros" + how + "/20 charges").c_str(), [f](benchmark::State& state) {
      runRedraw(state, [f](ViewLayers& layers, const ChargeTable& charges) { computeZeros(layers, charges, f); });
    })->Repetitions(3);
  }
  benchmark::RegisterBenchmark("views: every view added to a frame/20 charges", runFrame)->Repetitions(3);
  const int32_t rest = fieldLineLimitPx(settings);
  for (const int threads : {1, 0})
    for (const int count : {1, 5, 20})
      for (const bool dragged : {true, false}) {
        const std::string name = std::string("live lines: a frame ") + (dragged ? "while dragged" : "at rest") + ", " +
                                 (threads == 1 ? "1 thread" : "all threads") + "/" + std::to_string(count) + " charges";
        const int32_t bound = dragged ? liveLineMarginPx : rest;
        benchmark::RegisterBenchmark(name.c_str(), [count, bound, threads](benchmark::State& state) {
          runLiveLines(state, count, bound, threads);
        })->Unit(benchmark::kMillisecond)->Repetitions(3);
      }
}

}  // namespace efield
