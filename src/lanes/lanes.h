#pragma once
// Vector lanes of W reals, for the kernels that work out several heads or pixels at once.
// A kernel is written once over W with the compiler's vector types; the build compiles it
// once for every instruction set it runs on (the file is compiled with that set's flags),
// and the compiler splits a vector wider than the set's registers into several. Every
// operation here rounds each lane exactly as the same operation on one double does.
//
// This is the only file that names the processors' vector instructions: the square root,
// which the vector types have no operator for. Everything here has internal linkage, so
// that the copies compiled for different instruction sets never stand in for each other.
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace efield {

namespace {

// The vector types of W lanes (declared in a class: the compilers take a vector size that
// depends on W only there).
template <int W>
struct LaneTypes {
  typedef double Reals __attribute__((vector_size(8 * W)));
  typedef int32_t Int32s __attribute__((vector_size(4 * W)));
  typedef int64_t Masks __attribute__((vector_size(8 * W)));
};
// W reals, W whole numbers of 32 bits, and W lane masks (all ones or all zeros).
template <int W>
using Reals = typename LaneTypes<W>::Reals;
template <int W>
using Int32s = typename LaneTypes<W>::Int32s;
template <int W>
using Masks = typename LaneTypes<W>::Masks;

// The real in every lane.
template <int W>
inline Reals<W> broadcast(double value) {
  return Reals<W>{} + value;
}

// W reals read from values[0] to values[W - 1].
template <int W>
inline Reals<W> loadReals(const double* values) {
  Reals<W> lanes;
  std::memcpy(&lanes, values, sizeof lanes);
  return lanes;
}

// W whole numbers read from values[0] to values[W - 1], as reals (exactly).
template <int W>
inline Reals<W> loadWholes(const int* values) {
  Int32s<W> lanes;
  std::memcpy(&lanes, values, sizeof lanes);
  return __builtin_convertvector(lanes, Reals<W>);
}

// The lanes written to values[0] to values[W - 1].
template <int W>
inline void storeReals(Reals<W> lanes, double* values) {
  std::memcpy(values, &lanes, sizeof lanes);
}

// The exact square root of every lane, in the widest registers this build has.
template <int W>
inline Reals<W> squareRoot(Reals<W> v) {
#if defined(__AVX512F__)
  if constexpr (W == 8) return _mm512_maskz_sqrt_pd(0xff, v);  // every lane; unlike _mm512_sqrt_pd, GCC 12 sees nothing left unset
#endif
#if defined(__AVX__)
  if constexpr (W == 4) return _mm256_sqrt_pd(v);
#endif
  if constexpr (W == 2) {
#if defined(__SSE2__)
    return _mm_sqrt_pd(v);
#elif defined(__wasm_simd128__)
    return reinterpret_cast<Reals<2>>(wasm_f64x2_sqrt(reinterpret_cast<v128_t>(v)));
#else
    return Reals<2>{__builtin_sqrt(v[0]), __builtin_sqrt(v[1])};
#endif
  } else {
    // Two halves, each in narrower registers.
    Reals<W / 2> half[2];
    std::memcpy(half, &v, sizeof v);
    half[0] = squareRoot<W / 2>(half[0]);
    half[1] = squareRoot<W / 2>(half[1]);
    std::memcpy(&v, half, sizeof v);
    return v;
  }
}

// Every lane rounded to the nearest whole number, an exact half to the even one, as
// nearbyint rounds it. Adding 2^52 with the sign of the lane leaves no bits below the
// point, so the sum is rounded right there; taking 2^52 off again is exact. Good for
// |v| < 2^51, far beyond any head of a line.
template <int W>
inline Reals<W> roundToWhole(Reals<W> v) {
  const Reals<W> shift = broadcast<W>(4503599627370496.0);  // 2^52
  const Reals<W> signedShift = v < 0 ? -shift : shift;
  return (v + signedShift) - signedShift;
}

}  // namespace

}  // namespace efield
