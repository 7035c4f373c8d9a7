#pragma once
namespace efield {

// The batch the machine's limit is measured on, and the limit's two kernels in W lanes
// (limit_lanes.cpp, compiled for every instruction set as the program's kernels are).

constexpr int limitBatchSize = 4096;  // terms per pass, small enough for the first-level cache

// Inputs shaped like the tracers' terms: squared distances, values, offsets; and the results.
struct LimitBatch {
  alignas(64) double squares[limitBatchSize];
  alignas(64) double values[limitBatchSize];
  alignas(64) double offsetsX[limitBatchSize];
  alignas(64) double offsetsY[limitBatchSize];
  alignas(64) double out[limitBatchSize];
};

// The kernels of one instruction set: value / sqrt(square) for the whole batch, W at a
// time; and the field term, e = value / r², then e·dx / r + e·dy / r.
#define EFIELD_DECLARE_LIMIT_SET(set) \
  namespace set {                     \
  template <int W>                    \
  void oneDivision(LimitBatch& b);    \
  template <int W>                    \
  void threeDivisions(LimitBatch& b); \
  }
EFIELD_DECLARE_LIMIT_SET(lanes_base)
#if defined(__x86_64__)
EFIELD_DECLARE_LIMIT_SET(lanes_avx2)
EFIELD_DECLARE_LIMIT_SET(lanes_avx512)
#endif

}  // namespace efield
