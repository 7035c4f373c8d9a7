/*
 * Copies a charge table into one array per quantity for the vector kernels, and tells which
 * instruction sets may run and how they are named and sized. runnableKernels asks processorHas
 * before it offers a kernel, and fastestKernel then picks by registerWidth.
 */
#include "lanes/lanecharges.h"

namespace efield {

// The table counts its charges from slot 1 and the lanes from index 0, so the charge in slots[1]
// lands in x[0], y[0] and q[0].
void layOutCharges(const ChargeTable& charges, LaneCharges& lanes) {
  lanes.count = charges.chargeCount;
  for (int i = 0; i < charges.chargeCount; ++i) {
    lanes.x[i] = charges.slots[i + 1].x;
    lanes.y[i] = charges.slots[i + 1].y;
    lanes.q[i] = charges.slots[i + 1].q;
  }
}

// The straightforward build of the benchmarks uses no set at all.
bool processorHas(LaneSet set) {
#ifdef EFIELD_SCALAR_KERNELS
  (void)set;
  return false;
#else
  switch (set) {
    case LaneSet::base:
      return true;
#if defined(__x86_64__)
    case LaneSet::avx2:
      return __builtin_cpu_supports("avx2");
    case LaneSet::avx512:
      return __builtin_cpu_supports("avx512f");
#endif
    // On other processors than x86-64 the wider sets end here too, as no kernels are built for
    // them.
    default:
      return false;
  }
#endif
}

int registerWidth(LaneSet set) {
  switch (set) {
    case LaneSet::avx2:
      return 4;
    case LaneSet::avx512:
      return 8;
    // A base register has 128 bits, 128 / 64 = 2 reals.
    default:
      return 2;
  }
}

const char* nameOf(LaneSet set) {
  switch (set) {
    case LaneSet::avx2:
      return "avx2";
    case LaneSet::avx512:
      return "avx512";
    default:
#if defined(__x86_64__)
      return "sse2";
#elif defined(__wasm_simd128__)
      return "simd128";
#else
      return "base";
#endif
  }
}

std::string nameOf(LaneSet set, int width) { return std::string(nameOf(set)) + " x" + std::to_string(width); }

}  // namespace efield
