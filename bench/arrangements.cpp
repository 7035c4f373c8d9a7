#include "arrangements.h"

#include <random>

namespace efield {

ChargeTable makeBrowserCharges() {
  ChargeTable table;
  for (int i = 0; i < maxCharges; ++i) {
    Charge& charge = table.slots[i + 1];
    charge.x = static_cast<int16_t>(70 + (i % 5) * 125);
    charge.y = static_cast<int16_t>(130 + (i / 5) * 95);
    charge.q = (1 + (i * 7) % 6) / 10.0;
  }
  table.chargeCount = maxCharges;
  return table;
}

ChargeTable makeBenchCharges(int count) {
  // The raw numbers of the Mersenne twister are the same everywhere; the distributions of
  // the standard library are not, so the numbers are scaled here.
  std::mt19937 random(chargeSeed);
  ChargeTable table;
  for (int i = 1; i <= count; ++i) {
    Charge& charge = table.slots[i];
    charge.x = static_cast<int16_t>(20 + random() % 600);
    charge.y = static_cast<int16_t>(100 + random() % 360);
    int value = 0;
    while (value == 0) value = static_cast<int>(random() % 199) - 99;
    charge.q = value / 10.0;
  }
  table.chargeCount = static_cast<int16_t>(count);
  return table;
}

ChargeTable makeWorstCharges() {
  ChargeTable table = makeBenchCharges(maxCharges);
  for (int i = 1; i <= table.chargeCount; ++i) table.slots[i].q = 9.9;
  return table;
}

}  // namespace efield
