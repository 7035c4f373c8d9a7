#pragma once
// The pixel-by-pixel tracer of an equipotential line.
#include "model/charges.h"
#include "model/equipotentialstate.h"

namespace efield {

// Trace the line of potential v of charges from every start point of state that no earlier
// trace covered; true when every trace ended by itself, false when a key, Stop or the
// accuracy error ended one.
bool traceEquipotentials(EquipotentialState& state, const ChargeTable& charges, double v);

}  // namespace efield
