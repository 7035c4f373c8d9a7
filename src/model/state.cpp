/*
 * Holds the one record the whole program shares and keeps its note of which lines are drawn. The
 * note counts only for the charges it was made with, so each new entry first compares them with
 * the placed ones and starts over when they differ.
 */
#include "model/state.h"

#include <algorithm>

namespace efield {

ProgramState program;

const TextTable& texts() { return textsOf(program.language); }

bool sameCharges(const ChargeTable& a, const ChargeTable& b) {
  if (a.chargeCount != b.chargeCount) return false;
  for (int i = 1; i <= a.chargeCount; ++i) {
    const Charge &p = a.slots[i], &q = b.slots[i];
    if (p.x != q.x || p.y != q.y || p.q != q.q) return false;
  }
  return true;
}

void noteLinesDrawn(int typedPotential, LinesDrawn drawn) {
  LinesShown& shown = program.shown;
  if (!sameCharges(shown.charges, program.charges)) {
    shown = LinesShown{};
    shown.charges = program.charges;
  }
  LinesDrawn* noted = nullptr;
  if (typedPotential == 0) {
    noted = &shown.fieldLines;
  } else if (typedPotential >= -99 && typedPotential <= 99) {
    // Shifts -99..99 to an index: -99 goes to 0, 5 to 104, 99 to 198. Any other value leaves noted
    // null, and only the reset above takes effect.
    noted = &shown.potentials[typedPotential + 99];
  }
  // LinesDrawn rises from none to whole, so the larger value keeps a whole drawing whole when a
  // repeated run reports unfinished.
  if (noted) *noted = std::max(*noted, drawn);
}

void forgetLinesDrawn() { program.shown = LinesShown{}; }

}  // namespace efield
