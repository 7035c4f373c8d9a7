#pragma once
// Small charge tables for the equipotential tests.
#include <vector>

#include "equipotential/potential.h"
#include "model/state.h"

namespace efield {

// The potential the test's tracer seeks (v, typed U × 2 / 1000), set by setCharges.
inline double soughtPotential = 0;

// Fill the charge table with the given charges (slots 1 onwards), set the potential sought
// and start from a fresh equipotential state.
inline void setCharges(const std::vector<Charge>& charges, double potential) {
  program.charges = ChargeTable{};
  for (const Charge& charge : charges) program.charges.slots[++program.charges.chargeCount] = charge;
  soughtPotential = potential;
  program.equipotential = EquipotentialState{};
}

}  // namespace efield
