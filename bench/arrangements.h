#pragma once
// The charges the benchmarks run on: drawn from a fixed seed, so that every run of the
// benchmarks measures the same work.
#include "model/charges.h"

namespace efield {

// The seed of every arrangement. Its 20 charges sum to +35.8: most lines of a field-line
// run leave the screen and run out to the bound, the case that makes a user wait.
constexpr unsigned chargeSeed = 2021;
// The typed potential of the equipotential run over the 20 charges: every line it finds
// closes, so the run ends by itself.
constexpr int closedLinePotential = 90;

// The first count (1 to 20) charges drawn from chargeSeed: positions across the work area,
// values from -9.9 to 9.9 without 0.
ChargeTable makeBenchCharges(int count);
// The case that makes a user wait longest: the 20 positions of makeBenchCharges, every
// charge +9.9, so that each starts 16 lines and nearly all of them run out to the bound.
ChargeTable makeWorstCharges();
// The 20 charges the browser test's measurement places (tests/web/harness.mjs): a grid of
// five by four, typed values 1 to 6; their lines run out to the limit set there.
ChargeTable makeBrowserCharges();
// That limit, in thousands of pixels.
constexpr int browserLimit = 60;

}  // namespace efield
