// The potential in vector lanes where the processor has AVX2 (checked at run time, so the
// program still runs on any x86-64), else pixel by pixel with potentialAt itself.
#include "equipotential/potentiallanes.h"

#include "equipotential/potential.h"
#include "shell/state.h"

// The lanes exist on x86-64, unless the build asks for the straightforward kernels alone,
// as the reference build of the benchmarks does.
#if defined(__x86_64__) && !defined(EFIELD_SCALAR_KERNELS)
#define EFIELD_POTENTIAL_LANES 1
#include <immintrin.h>
#endif

namespace {

#ifdef EFIELD_POTENTIAL_LANES
constexpr int lanes = 4;

// The potentials at count pixels, four at a time. The last group repeats its last pixel
// in the lanes it has no pixel for; those lanes are worked out and dropped.
__attribute__((target("avx2"))) void potentialsInLanes(const int x[], const int y[], int count, double epsilon,
                                                      double phi[]) {
  double chargeX[maxCharges], chargeY[maxCharges], value[maxCharges];
  const int charges = chargeTable.chargeCount;
  for (int k = 0; k < charges; ++k) {
    chargeX[k] = chargeTable.slots[k + 1].x;
    chargeY[k] = chargeTable.slots[k + 1].y;
    value[k] = chargeTable.slots[k + 1].q;
  }
  const __m256d offset = _mm256_set1_pd(epsilon);
  for (int first = 0; first < count; first += lanes) {
    alignas(32) double px[lanes], py[lanes], sum[lanes];
    for (int lane = 0; lane < lanes; ++lane) {
      const int i = first + lane < count ? first + lane : count - 1;
      px[lane] = x[i];
      py[lane] = y[i];
    }
    const __m256d pixelX = _mm256_load_pd(px), pixelY = _mm256_load_pd(py);
    __m256d total = _mm256_setzero_pd();
    for (int k = 0; k < charges; ++k) {
      // The difference of two whole numbers is exact in a real, as it is in an integer.
      const __m256d dx = _mm256_add_pd(_mm256_sub_pd(_mm256_broadcast_sd(&chargeX[k]), pixelX), offset);
      const __m256d dy = _mm256_add_pd(_mm256_sub_pd(_mm256_broadcast_sd(&chargeY[k]), pixelY), offset);
      const __m256d distance = _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy)));
      total = _mm256_add_pd(total, _mm256_div_pd(_mm256_broadcast_sd(&value[k]), distance));
    }
    _mm256_store_pd(sum, total);
    for (int lane = 0; lane < lanes && first + lane < count; ++lane) phi[first + lane] = sum[lane];
  }
}
#endif

}  // namespace

bool potentialLanesAvailable() {
#ifdef EFIELD_POTENTIAL_LANES
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

void potentialsAt(const int x[], const int y[], int count, double epsilon, double phi[]) {
#ifdef EFIELD_POTENTIAL_LANES
  if (potentialLanesAvailable()) {
    potentialsInLanes(x, y, count, epsilon, phi);
    return;
  }
#endif
  for (int i = 0; i < count; ++i) phi[i] = potentialAt(x[i], y[i], epsilon);
}
