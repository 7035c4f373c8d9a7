// The field-line step in four vector lanes. Only this file uses AVX2, through target
// attributes, so the program still runs on any x86-64; the lanes are used only where the
// processor reports AVX2. Every operation is the one sampleField and traceStep make, in
// their order and in double precision, none fused: each lane rounds exactly as they do.
#include "fieldlines/steplanes.h"

void layOutCharges(const ChargeTable& charges, LaneCharges& lanes) {
  lanes.count = charges.chargeCount;
  for (int i = 0; i < charges.chargeCount; ++i) {
    lanes.x[i] = charges.slots[i + 1].x;
    lanes.y[i] = charges.slots[i + 1].y;
    lanes.q[i] = charges.slots[i + 1].q;
  }
}

#if defined(__x86_64__) && !defined(EFIELD_SCALAR_KERNELS)
#include <immintrin.h>

namespace {

constexpr int stepLaneCount = 4;

// The field's pull on the four heads, and whether a charge is near or captures them.
struct LanePull {
  __m256d sumX, sumY;  // the sums of sampleField
  __m256d nearMask;    // all ones where some charge lies closer than noDrawRadius
  __m256d captureMask; // all ones where some charge lies closer than captureRadius
};

// The sums over the charges at the heads (x, y). A charge at captureRadius or closer adds
// +0 instead of nothing: a sum that starts at +0 is never -0, so adding +0 keeps it as it is.
__attribute__((target("avx2"))) LanePull pullOn(const LaneCharges& charges, __m256d x, __m256d y) {
  const __m256d capture = _mm256_set1_pd(captureRadius), noDraw = _mm256_set1_pd(noDrawRadius);
  LanePull pull{_mm256_setzero_pd(), _mm256_setzero_pd(), _mm256_setzero_pd(), _mm256_setzero_pd()};
  for (int i = 0; i < charges.count; ++i) {
    const __m256d dx = _mm256_sub_pd(_mm256_broadcast_sd(&charges.x[i]), x);
    const __m256d dy = _mm256_sub_pd(_mm256_broadcast_sd(&charges.y[i]), y);
    const __m256d r = _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy)));
    const __m256d counted = _mm256_cmp_pd(r, capture, _CMP_GT_OQ);
    const __m256d e = _mm256_div_pd(_mm256_broadcast_sd(&charges.q[i]), _mm256_mul_pd(r, r));
    const __m256d termX = _mm256_div_pd(_mm256_mul_pd(e, dx), r);
    const __m256d termY = _mm256_div_pd(_mm256_mul_pd(e, dy), r);
    pull.sumX = _mm256_add_pd(pull.sumX, _mm256_and_pd(termX, counted));
    pull.sumY = _mm256_add_pd(pull.sumY, _mm256_and_pd(termY, counted));
    pull.nearMask = _mm256_or_pd(pull.nearMask, _mm256_cmp_pd(r, noDraw, _CMP_LT_OQ));
    pull.captureMask = _mm256_or_pd(pull.captureMask, _mm256_cmp_pd(r, capture, _CMP_LT_OQ));
  }
  return pull;
}

// Whether lo < v < hi in each lane.
__attribute__((target("avx2"))) __m256d between(__m256d v, double lo, double hi) {
  return _mm256_and_pd(_mm256_cmp_pd(_mm256_set1_pd(lo), v, _CMP_LT_OQ), _mm256_cmp_pd(v, _mm256_set1_pd(hi), _CMP_LT_OQ));
}

__attribute__((target("avx2"))) void stepLanes(const LaneCharges& charges, double headX[], double headY[],
                                              int32_t boundPx, int steps, LineStep* out[]) {
  const __m256d zero = _mm256_setzero_pd(), noField = _mm256_set1_pd(0.000001);
  // The bound rectangle as reals: a rounded head is a whole number, so comparing it as a
  // real gives what comparing it as an integer gives.
  const double low = -boundPx, right = 640 + boundPx, bottom = 480 + boundPx;
  __m256d x = _mm256_loadu_pd(headX), y = _mm256_loadu_pd(headY);
  for (int s = 0; s < steps; ++s) {
    const LanePull pull = pullOn(charges, x, y);
    __m256d magnitude = _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(pull.sumX, pull.sumX), _mm256_mul_pd(pull.sumY, pull.sumY)));
    magnitude = _mm256_blendv_pd(magnitude, noField, _mm256_cmp_pd(magnitude, zero, _CMP_EQ_OQ));
    const __m256d newX = _mm256_sub_pd(x, _mm256_div_pd(pull.sumX, magnitude));
    const __m256d newY = _mm256_sub_pd(y, _mm256_div_pd(pull.sumY, magnitude));
    const __m256d pixelX = _mm256_round_pd(newX, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256d pixelY = _mm256_round_pd(newY, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256d inside = _mm256_andnot_pd(pull.nearMask, _mm256_and_pd(between(x, 0, 640), between(y, 82, 480)));
    const __m256d within = _mm256_and_pd(between(pixelX, low - 1, right + 1), between(pixelY, low - 1, bottom + 1));
    const int drawn = _mm256_movemask_pd(inside);
    const int ends = _mm256_movemask_pd(_mm256_or_pd(pull.captureMask, _mm256_xor_pd(within, _mm256_castsi256_pd(_mm256_set1_epi64x(-1)))));
    alignas(32) double heads[2][stepLaneCount];
    alignas(16) int32_t pixels[2][stepLaneCount];
    _mm256_store_pd(heads[0], newX);
    _mm256_store_pd(heads[1], newY);
    _mm_store_si128(reinterpret_cast<__m128i*>(pixels[0]), _mm256_cvtpd_epi32(pixelX));
    _mm_store_si128(reinterpret_cast<__m128i*>(pixels[1]), _mm256_cvtpd_epi32(pixelY));
    for (int lane = 0; lane < stepLaneCount; ++lane) {
      out[lane][s] = LineStep{heads[0][lane], heads[1][lane], pixels[0][lane], pixels[1][lane],
                              ((drawn >> lane) & 1) != 0, ((ends >> lane) & 1) != 0};
    }
    x = newX;
    y = newY;
  }
  _mm256_storeu_pd(headX, x);
  _mm256_storeu_pd(headY, y);
}

constexpr FieldKernel avx2Kernel{"avx2", stepLaneCount, stepLanes};

}  // namespace
#endif

std::vector<const FieldKernel*> runnableFieldKernels() {
#if defined(__x86_64__) && !defined(EFIELD_SCALAR_KERNELS)
  if (__builtin_cpu_supports("avx2")) return {&avx2Kernel};
#endif
  return {};
}

const FieldKernel* fastestFieldKernel() {
#if defined(__x86_64__) && !defined(EFIELD_SCALAR_KERNELS)
  if (__builtin_cpu_supports("avx2")) return &avx2Kernel;
#endif
  return nullptr;
}
