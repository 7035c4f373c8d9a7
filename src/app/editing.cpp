// The charges under the hand: moves, removals, new values, undo and redo.
#include "app/editing.h"

#include <cmath>
#include <utility>

#include "model/layout.h"
#include "model/settings.h"
#include "model/state.h"
#include "platform/graphics.h"
#include "ui/mouse.h"
#include "ui/prompt.h"
#include "ui/screen.h"

namespace efield {

namespace {

// A marker is hard to hit exactly, with a finger even less: a press this far beyond its
// radius still takes it.
constexpr int reachBeyondMarker = 4;

// The charges' centres, slot k at index k - 1.
int chargePoints(const ChargeTable& charges, GrabPoint (&points)[maxCharges]) {
  for (int k = 1; k <= charges.chargeCount; ++k) points[k - 1] = GrabPoint{charges.slots[k].x, charges.slots[k].y};
  return charges.chargeCount;
}

// Take charge k out of table; the later ones move up a slot and keep their order.
void removeSlot(ChargeTable& table, int k) {
  for (int i = k; i < table.chargeCount; ++i) table.slots[i] = table.slots[i + 1];
  table.slots[table.chargeCount] = Charge{};
  --table.chargeCount;
}

// Put charge k of table down at (x, y), or take it away when that is outside the work area.
void putDown(ChargeTable& table, int k, int x, int y, bool grid) {
  if (!putDownAt(x, y, grid)) return removeSlot(table, k);
  table.slots[k].x = static_cast<int16_t>(x);
  table.slots[k].y = static_cast<int16_t>(y);
}

// Go from the table now to the last one of from, keeping the table now on to.
bool stepThroughHistory(std::vector<ChargeTable>& from, std::vector<ChargeTable>& to) {
  if (from.empty()) return false;
  to.push_back(program.charges);
  program.charges = from.back();
  from.pop_back();
  program.history.settled = program.charges;
  return true;
}

}  // namespace

int chargeReach() { return program.settings.chargeRadius + reachBeyondMarker; }

int chargeAt(int x, int y) {
  GrabPoint points[maxCharges];
  const int count = chargePoints(program.charges, points);
  return pointNear(points, count, chargeReach(), x, y) + 1;
}

void offerChargesToHand() {
  GrabPoint points[maxCharges];
  offerGrabs(points, chargePoints(program.charges, points), chargeReach());
}

bool putDownAt(int& x, int& y, bool grid) {
  if (grid) {
    const int step = gridSpacing(program.settings);
    x = int(std::lround(double(x) / step)) * step;
    y = int(std::lround(double(y) / step)) * step;
    if (y <= separatorRow && y + step <= screenHeight) y += step;
  }
  return x >= 0 && x <= screenWidth && y > separatorRow && y <= screenHeight;
}

bool editCharges(const ChargeEdit& edit) {
  switch (edit.kind) {
    case EditKind::undo:
      noteChargeChanges();
      if (!stepThroughHistory(program.history.undoable, program.history.redoable)) return false;
      break;
    case EditKind::redo:
      noteChargeChanges();
      if (!stepThroughHistory(program.history.redoable, program.history.undoable)) return false;
      break;
    case EditKind::edit: {
      const int k = chargeAt(edit.x, edit.y);
      return k > 0 && editChargeValue(k);
    }
    case EditKind::move:
    case EditKind::remove: {
      const int k = chargeAt(edit.x, edit.y);
      if (k == 0) return false;
      const ChargeTable before = program.charges;
      if (edit.kind == EditKind::remove) {
        removeSlot(program.charges, k);
      } else {
        putDown(program.charges, k, edit.toX, edit.toY, edit.grid);
      }
      if (sameCharges(before, program.charges)) return false;
      break;
    }
  }
  redrawWorkArea();
  return true;
}

bool editChargeValue(int k) {
  Charge& charge = program.charges.slots[k];
  const int old = static_cast<int>(std::lround(charge.q * 10));
  hideMouse();
  setcolor(15);  // white while the value is typed, as a new charge's
  drawChargeMarker(charge.x, charge.y);
  const NumberPrompt prompt = chargePrompt();
  int value = old;
  const bool entered = editSignedNumber(prompt, old, value);
  erasePrompt(prompt, value);
  showMouse();
  if (!entered || value == old) {
    hideMouse();
    drawCharge(k);
    showMouse();
    return false;
  }
  if (value == 0) {
    removeSlot(program.charges, k);
  } else {
    charge.q = value / 10.0;
  }
  redrawWorkArea();
  return true;
}

void noteChargeChanges() {
  ChargeHistory& history = program.history;
  if (sameCharges(program.charges, history.settled)) return;
  history.undoable.push_back(history.settled);
  history.redoable.clear();
  history.settled = program.charges;
}

ChargeTable chargesInHand() {
  ChargeTable table = program.charges;
  const HeldCharge& held = heldCharge();
  const int k = held.index + 1;
  if (k < 1 || k > table.chargeCount) return table;
  putDown(table, k, held.x, held.y, held.grid);
  return table;
}

}  // namespace efield
