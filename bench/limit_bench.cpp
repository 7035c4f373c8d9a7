// The machine's limit: a batch of independent terms with the exact square roots and
// divisions of the tracers' terms and nothing to wait for between them, done as fast as
// this processor can (AVX2 where it has it, else the two lanes every x86-64 has). No
// evaluation that rounds exactly as the program does can be cheaper per term.
#include <cmath>
#include <vector>

#include "cases.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr int batch = 4096;  // terms per pass, small enough for the first-level cache

// A batch of inputs shaped like the tracers': squared distances, values, offsets.
struct Batch {
  std::vector<double> squares, values, offsetsX, offsetsY, out;
};

Batch makeBatch() {
  Batch b;
  for (int i = 0; i < batch; ++i) {
    const double dx = 3.0 + (i * 37 % 997), dy = 1.5 + (i * 91 % 613);
    b.offsetsX.push_back(dx);
    b.offsetsY.push_back(dy);
    b.squares.push_back(dx * dx + dy * dy);
    b.values.push_back(((i * 53) % 199 - 99) / 10.0 + 0.05);
    b.out.push_back(0);
  }
  return b;
}

#if defined(__x86_64__)
// value / sqrt(square) for the whole batch, four at a time.
__attribute__((target("avx2"))) void oneDivisionAvx2(Batch& b) {
  for (int i = 0; i < batch; i += 4) {
    const __m256d r = _mm256_sqrt_pd(_mm256_loadu_pd(&b.squares[i]));
    _mm256_storeu_pd(&b.out[i], _mm256_div_pd(_mm256_loadu_pd(&b.values[i]), r));
  }
}

// The field term: e = value / r², then e·dx / r and e·dy / r, four at a time.
__attribute__((target("avx2"))) void threeDivisionsAvx2(Batch& b) {
  for (int i = 0; i < batch; i += 4) {
    const __m256d r = _mm256_sqrt_pd(_mm256_loadu_pd(&b.squares[i]));
    const __m256d e = _mm256_div_pd(_mm256_loadu_pd(&b.values[i]), _mm256_mul_pd(r, r));
    const __m256d tx = _mm256_div_pd(_mm256_mul_pd(e, _mm256_loadu_pd(&b.offsetsX[i])), r);
    const __m256d ty = _mm256_div_pd(_mm256_mul_pd(e, _mm256_loadu_pd(&b.offsetsY[i])), r);
    _mm256_storeu_pd(&b.out[i], _mm256_add_pd(tx, ty));
  }
}

// The same two, two at a time.
void oneDivisionSse2(Batch& b) {
  for (int i = 0; i < batch; i += 2) {
    const __m128d r = _mm_sqrt_pd(_mm_loadu_pd(&b.squares[i]));
    _mm_storeu_pd(&b.out[i], _mm_div_pd(_mm_loadu_pd(&b.values[i]), r));
  }
}

void threeDivisionsSse2(Batch& b) {
  for (int i = 0; i < batch; i += 2) {
    const __m128d r = _mm_sqrt_pd(_mm_loadu_pd(&b.squares[i]));
    const __m128d e = _mm_div_pd(_mm_loadu_pd(&b.values[i]), _mm_mul_pd(r, r));
    const __m128d tx = _mm_div_pd(_mm_mul_pd(e, _mm_loadu_pd(&b.offsetsX[i])), r);
    const __m128d ty = _mm_div_pd(_mm_mul_pd(e, _mm_loadu_pd(&b.offsetsY[i])), r);
    _mm_storeu_pd(&b.out[i], _mm_add_pd(tx, ty));
  }
}

void oneDivision(Batch& b) { __builtin_cpu_supports("avx2") ? oneDivisionAvx2(b) : oneDivisionSse2(b); }
void threeDivisions(Batch& b) { __builtin_cpu_supports("avx2") ? threeDivisionsAvx2(b) : threeDivisionsSse2(b); }
#else
void oneDivision(Batch& b) {
  for (int i = 0; i < batch; ++i) b.out[i] = b.values[i] / std::sqrt(b.squares[i]);
}

void threeDivisions(Batch& b) {
  for (int i = 0; i < batch; ++i) {
    const double r = std::sqrt(b.squares[i]), e = b.values[i] / (r * r);
    b.out[i] = e * b.offsetsX[i] / r + e * b.offsetsY[i] / r;
  }
}
#endif

// One limit case: the batch done over and over.
void runLimit(benchmark::State& state, void (*pass)(Batch&), const char* limit) {
  Batch b = makeBatch();
  for (auto _ : state) {
    pass(b);
    benchmark::DoNotOptimize(b.out.data());
    benchmark::ClobberMemory();
  }
  countWork(state, batch, batch, limit);
}

}  // namespace

void registerLimitCases() {
  benchmark::RegisterBenchmark("limit/sqrt+div", runLimit, oneDivision, limitOneDivision)->Repetitions(3);
  benchmark::RegisterBenchmark("limit/sqrt+3div", runLimit, threeDivisions, limitThreeDivisions)->Repetitions(3);
}
