#pragma once
// The potential of the charge set, and the search for the start pixels of an
// equipotential line.
#include "model/charges.h"
#include "model/equipotentialstate.h"

namespace efield {

// The offset with which the tracer measures its distances, ten times the start-point passes' one.
constexpr double tracerEpsilon = 0.000001;

// Clear everything of state but currentPoint, before a run.
void resetForRun(EquipotentialState& state);
// Clear everything of state but currentPoint and TraceHistory, between the two passes of a run.
void resetForPass(EquipotentialState& state);
// Whether a charge has the sign opposite to the potential v (v ≥ 0 counts as positive).
bool oppositeToPotential(const Charge& charge, double v);
// Start pixels, added to the list of state, on the way from each charge on V's side to its
// nearest opposite charge.
void findSegmentStartPoints(EquipotentialState& state, const ChargeTable& charges, double v);
// Start pixels, added to the list of state, on the pixel column through each charge on V's side.
void findColumnStartPoints(EquipotentialState& state, const ChargeTable& charges, double v);

}  // namespace efield
