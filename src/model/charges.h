#pragma once
// The placed charges.
#include <cstdint>

namespace efield {

constexpr int maxCharges = 20;

// One fixed point charge.
struct Charge {
  int16_t x = 0;  // screen column of the centre, pixels
  int16_t y = 0;  // screen row of the centre, pixels
  double q = 0;   // typed value / 10; never 0 while counted
};

// The placed charges, slots 1 to chargeCount in the order of placement.
struct ChargeTable {
  Charge slots[maxCharges + 1];  // slot 0 is never used
  int16_t chargeCount = 0;       // slots in use, 0 to 20
};

}  // namespace efield
