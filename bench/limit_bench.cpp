// The machine's limit: a batch of independent terms with the exact square roots and
// divisions of the tracers' terms and nothing to wait for between them, at each width of
// vector lanes the processor has, each in the instruction set whose registers it fills.
// No evaluation that rounds exactly as the program does can be cheaper per term.
#include <memory>
#include <string>

#include "cases.h"
#include "limit.h"

namespace efield {

namespace {

std::unique_ptr<LimitBatch> makeBatch() {
  auto b = std::make_unique<LimitBatch>();
  for (int i = 0; i < limitBatchSize; ++i) {
    const double dx = 3.0 + (i * 37 % 997), dy = 1.5 + (i * 91 % 613);
    b->offsetsX[i] = dx;
    b->offsetsY[i] = dy;
    b->squares[i] = dx * dx + dy * dy;
    b->values[i] = ((i * 53) % 199 - 99) / 10.0 + 0.05;
    b->out[i] = 0;
  }
  return b;
}

// One limit case: the batch done over and over.
void runLimit(benchmark::State& state, void (*pass)(LimitBatch&), std::string limit) {
  const std::unique_ptr<LimitBatch> b = makeBatch();
  for (auto _ : state) {
    pass(*b);
    benchmark::DoNotOptimize(b->out);
    benchmark::ClobberMemory();
  }
  countWork(state, limitBatchSize, limitBatchSize, limit);
}

// The two limits at width W in the set given by its kernels.
void registerWidth(int width, void (*oneDivision)(LimitBatch&), void (*threeDivisions)(LimitBatch&)) {
  const std::string one = limitOf(limitOneDivision, width), three = limitOf(limitThreeDivisions, width);
  benchmark::RegisterBenchmark(("limit/" + one).c_str(), runLimit, oneDivision, one)->Repetitions(3);
  benchmark::RegisterBenchmark(("limit/" + three).c_str(), runLimit, threeDivisions, three)->Repetitions(3);
}

}  // namespace

int widestLanes() {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx512f")) return 8;
  if (__builtin_cpu_supports("avx2")) return 4;
#endif
  return 2;
}

std::string limitOf(const char* term, int width) { return std::string(term) + " x" + std::to_string(width); }

void registerLimitCases() {
  const int widest = widestLanes();
#if defined(__x86_64__)
  if (widest >= 8) registerWidth(8, lanes_avx512::oneDivision<8>, lanes_avx512::threeDivisions<8>);
  if (widest >= 4) registerWidth(4, lanes_avx2::oneDivision<4>, lanes_avx2::threeDivisions<4>);
#endif
  registerWidth(2, lanes_base::oneDivision<2>, lanes_base::threeDivisions<2>);
}

}  // namespace efield
