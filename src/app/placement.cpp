// The placement of a charge: a click in the work area puts a new charge there and asks its value.
#include "app/placement.h"

#include <algorithm>
#include <string>

#include "model/layout.h"
#include "model/state.h"
#include "platform/graphics.h"
#include "ui/mouse.h"
#include "ui/prompt.h"
#include "ui/screen.h"

namespace efield {

namespace {

constexpr int glyphSize = 8;  // the 8 × 8 font of the graphics screen

// The pixels that a marker at (x, y) may cover, and a value text of length characters beside it.
Rect markerBox(int x, int y) {
  const int r = program.settings.chargeRadius;
  return Rect{x - r, y - r, x + r, y + r};
}
Rect valueBox(int x, int y, int length) {
  const int left = x + chargeValueOffset, top = y + chargeValueOffset;
  return Rect{left, top, left + glyphSize * length - 1, top + glyphSize - 1};
}

bool overlap(const Rect& a, const Rect& b) { return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2; }

// Draw again every counted charge whose marker or value the erasing of the marker and the
// "0" of a removed charge at (x, y) may have touched: a charge that acts stays in sight.
void redrawChargesUnder(int x, int y) {
  const bool valuesShown = program.settings.hideChargeValue != chargeValuesHidden;
  const Rect erasedMarker = markerBox(x, y), erasedValue = valueBox(x, y, 1);
  const auto touched = [&](const Rect& own) { return overlap(own, erasedMarker) || (valuesShown && overlap(own, erasedValue)); };
  for (int k = 1; k <= program.charges.chargeCount; ++k) {
    const Charge& charge = program.charges.slots[k];
    const int length = static_cast<int>(shownChargeValue(k).size());
    if (touched(markerBox(charge.x, charge.y)) || (valuesShown && touched(valueBox(charge.x, charge.y, length))))
      drawCharge(k);
  }
}

}  // namespace

void placeCharge(int x, int y) {
  ++program.charges.chargeCount;
  Charge& charge = program.charges.slots[program.charges.chargeCount];
  charge.x = static_cast<int16_t>(x);
  charge.y = static_cast<int16_t>(y);
  // Its value will be drawn as typed, whatever an earlier charge in this slot showed.
  program.valuesRedrawn = std::min<int16_t>(program.valuesRedrawn, program.charges.chargeCount - 1);
  program.newChargePending = true;
  hideMouse();
  setcolor(15);  // a white provisional marker while the value is typed
  drawChargeMarker(x, y);
  const NumberPrompt prompt = chargePrompt();
  const int value = readSignedNumber(prompt);
  erasePrompt(prompt, value);
  charge.q = value / 10.0;
  program.newChargePending = false;
  const int color = charge.q == 0 ? program.settings.backgroundColor : markerColor(charge.q);
  setcolor(color);
  drawChargeMarker(x, y);
  if (program.settings.hideChargeValue != chargeValuesHidden)
    outtextxy(x + chargeValueOffset, y + chargeValueOffset, std::to_string(value));
  // A value of 0 takes the charge away again; its marker was drawn in the background colour.
  if (charge.q == 0) {
    --program.charges.chargeCount;
    redrawChargesUnder(x, y);
  }
  showMouse();
}

}  // namespace efield
