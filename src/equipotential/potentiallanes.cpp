// The potential in vector lanes where the processor has AVX2 (checked at run time, so the
// program still runs on any x86-64), else pixel by pixel with potentialAt itself.
#include "equipotential/potentiallanes.h"

#include "equipotential/potential.h"
#include "model/charges.h"

// The lanes exist on x86-64, unless the build asks for the straightforward kernels alone,
// as the reference build of the benchmarks does.
#if defined(__x86_64__) && !defined(EFIELD_SCALAR_KERNELS)
#define EFIELD_POTENTIAL_LANES 1
#include <immintrin.h>
#endif

#ifdef EFIELD_POTENTIAL_LANES
namespace {

constexpr int lanes = 4;
constexpr int paddedCharges = (maxCharges + lanes - 1) / lanes * lanes;

// The charges of the table as reals, padded with zeros to a whole group of four.
struct ChargeLanes {
  alignas(32) double x[paddedCharges];  // columns
  alignas(32) double y[paddedCharges];  // rows
  alignas(32) double q[paddedCharges];  // values
  int count;                            // charges in the table
};

void layOut(const ChargeTable& charges, ChargeLanes& c) {
  c.count = charges.chargeCount;
  const int padded = (c.count + lanes - 1) / lanes * lanes;
  for (int k = 0; k < padded; ++k) {
    const Charge& charge = charges.slots[k < c.count ? k + 1 : 0];
    c.x[k] = k < c.count ? charge.x : 0;
    c.y[k] = k < c.count ? charge.y : 0;
    c.q[k] = k < c.count ? charge.q : 0;
  }
}

// The terms q / d of one charge (or four charges) at four pixels (or one pixel), d measured
// as potentialAt measures it. The difference of two whole numbers is exact in a real, as it
// is in an integer.
__attribute__((target("avx2"))) __m256d terms(__m256d chargeX, __m256d chargeY, __m256d q, __m256d pixelX,
                                             __m256d pixelY, __m256d offset) {
  const __m256d dx = _mm256_add_pd(_mm256_sub_pd(chargeX, pixelX), offset);
  const __m256d dy = _mm256_add_pd(_mm256_sub_pd(chargeY, pixelY), offset);
  return _mm256_div_pd(q, _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy))));
}

// The potentials at four pixels, one in each lane, each summed over the charges in order.
__attribute__((target("avx2"))) void fourPixels(const ChargeLanes& c, const int x[], const int y[], __m256d offset,
                                               double phi[]) {
  const __m256d pixelX = _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x)));
  const __m256d pixelY = _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y)));
  __m256d sum = _mm256_setzero_pd();
  for (int k = 0; k < c.count; ++k)
    sum = _mm256_add_pd(sum, terms(_mm256_broadcast_sd(&c.x[k]), _mm256_broadcast_sd(&c.y[k]), _mm256_broadcast_sd(&c.q[k]),
                                   pixelX, pixelY, offset));
  _mm256_storeu_pd(phi, sum);
}

// The potential at one pixel: the terms of four charges at a time in the lanes, then added
// to the sum one after another in table order.
__attribute__((target("avx2"))) double onePixel(const ChargeLanes& c, int x, int y, __m256d offset) {
  const __m256d pixelX = _mm256_set1_pd(x), pixelY = _mm256_set1_pd(y);
  double sum = 0;
  for (int first = 0; first < c.count; first += lanes) {
    alignas(32) double term[lanes];
    _mm256_store_pd(term, terms(_mm256_load_pd(&c.x[first]), _mm256_load_pd(&c.y[first]), _mm256_load_pd(&c.q[first]),
                                pixelX, pixelY, offset));
    for (int k = 0; k < lanes && first + k < c.count; ++k) sum += term[k];
  }
  return sum;
}

// The potentials at count pixels: four pixels at a time, the last one to three one by one.
__attribute__((target("avx2"))) void potentialsInLanes(const ChargeTable& charges, const int x[], const int y[], int count, double epsilon,
                                                      double phi[]) {
  ChargeLanes c;
  layOut(charges, c);
  const __m256d offset = _mm256_set1_pd(epsilon);
  int i = 0;
  for (; i + lanes <= count; i += lanes) fourPixels(c, &x[i], &y[i], offset, &phi[i]);
  for (; i < count; ++i) phi[i] = onePixel(c, x[i], y[i], offset);
}

}  // namespace
#endif

bool potentialLanesAvailable() {
#ifdef EFIELD_POTENTIAL_LANES
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

void potentialsAt(const ChargeTable& charges, const int x[], const int y[], int count, double epsilon, double phi[]) {
#ifdef EFIELD_POTENTIAL_LANES
  if (potentialLanesAvailable()) {
    potentialsInLanes(charges, x, y, count, epsilon, phi);
    return;
  }
#endif
  for (int i = 0; i < count; ++i) phi[i] = potentialAt(charges, x[i], y[i], epsilon);
}
