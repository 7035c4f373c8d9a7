#pragma once
// The charges laid out for the kernels that work in vector lanes, and the instruction
// sets the kernels are built for.
#include <cstddef>
#include <string>
#include <vector>

#include "model/charges.h"

namespace efield {

// The most charges, rounded up to whole vectors of the widest lanes.
constexpr int laneChargeRoom = (maxCharges + 7) / 8 * 8;

// The charges of a table as one real array per quantity. The room past count is zero, so
// that a kernel may read the charges a whole vector at a time.
struct LaneCharges {
  alignas(64) double x[laneChargeRoom] = {};  // columns of charges 1 to count
  alignas(64) double y[laneChargeRoom] = {};  // rows
  alignas(64) double q[laneChargeRoom] = {};  // values
  int count = 0;                              // charges in use
};

// The instruction sets the kernels are compiled for (their namespaces lanes_base,
// lanes_avx2 and lanes_avx512); base is what every processor the build is for has.
enum class LaneSet { base, avx2, avx512 };

// Lay the charges of the table out for the lanes.
void layOutCharges(const ChargeTable& charges, LaneCharges& lanes);
// Whether this processor has the set (and the program was built to use it).
bool processorHas(LaneSet set);
// The set's name: "sse2", "simd128" or "base"; "avx2"; "avx512".
const char* nameOf(LaneSet set);
// The name of a kernel of the set at width lanes, as "avx512 x8".
std::string nameOf(LaneSet set, int width);

// The width of the set's vector registers, in reals: 2, 4 or 8.
int registerWidth(LaneSet set);

// One instruction set's kernels of a kind (each with its set and width), at the widths 2, 4 and 8.
template <typename Kernel>
struct SetKernels {
  Kernel kernels[3];
};

// The SetKernels of set: the kernels name<2>, name<4> and name<8> that its copy of the
// kernels' source defines in namespace space.
#define EFIELD_SET_KERNELS(set, space, name) \
  {{{LaneSet::set, 2, space::name<2>}, {LaneSet::set, 4, space::name<4>}, {LaneSet::set, 8, space::name<8>}}}

// Declare the kernel template given (template <int W> ...) in the namespace of each set the
// build has, as the set's copy of the kernels' source defines it there; and the SetKernels of
// all those sets, of the kernels called name.
#if defined(__x86_64__)
#define EFIELD_DECLARE_IN_LANE_SETS(...)   \
  namespace lanes_base { __VA_ARGS__; }    \
  namespace lanes_avx2 { __VA_ARGS__; }    \
  namespace lanes_avx512 { __VA_ARGS__; }
#define EFIELD_ALL_SET_KERNELS(name)                                                     \
  EFIELD_SET_KERNELS(base, lanes_base, name), EFIELD_SET_KERNELS(avx2, lanes_avx2, name), \
      EFIELD_SET_KERNELS(avx512, lanes_avx512, name)
#else
#define EFIELD_DECLARE_IN_LANE_SETS(...) \
  namespace lanes_base { __VA_ARGS__; }
#define EFIELD_ALL_SET_KERNELS(name) EFIELD_SET_KERNELS(base, lanes_base, name)
#endif

// Every kernel of the sets that this processor has.
template <typename Kernel, size_t N>
std::vector<const Kernel*> runnableKernels(const SetKernels<Kernel> (&sets)[N]) {
  std::vector<const Kernel*> kernels;
  for (const SetKernels<Kernel>& set : sets)
    if (processorHas(set.kernels[0].set))
      for (const Kernel& kernel : set.kernels) kernels.push_back(&kernel);
  return kernels;
}

// The kernel that fills the registers of the last of the sets this processor has, or null.
template <typename Kernel, size_t N>
const Kernel* fastestKernel(const SetKernels<Kernel> (&sets)[N]) {
  const Kernel* fastest = nullptr;
  for (const Kernel* kernel : runnableKernels(sets))
    if (kernel->width == registerWidth(kernel->set)) fastest = kernel;
  return fastest;
}

}  // namespace efield
