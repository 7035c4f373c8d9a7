// The placement of a charge: a click in the work area puts a new charge there and asks its value.
#include "app/placement.h"

#include <string>

#include "model/state.h"
#include "platform/graphics.h"
#include "ui/mouse.h"
#include "ui/prompt.h"
#include "ui/screen.h"

void placeCharge(int x, int y) {
  ++program.charges.chargeCount;
  Charge& charge = program.charges.slots[program.charges.chargeCount];
  charge.x = static_cast<int16_t>(x);
  charge.y = static_cast<int16_t>(y);
  hideMouse();
  setcolor(15);  // a white provisional marker while the value is typed
  drawChargeMarker(x, y);
  const NumberPrompt prompt = chargePrompt();
  readSignedNumber(prompt);
  erasePrompt(prompt);
  const int value = promptValue();
  charge.q = value / 10.0;
  const int color = charge.q == 0 ? program.settings.backgroundColor : markerColor(charge.q);
  setcolor(color);
  drawChargeMarker(x, y);
  if (program.settings.hideChargeValue != chargeValuesHidden)
    outtextxy(x + chargeValueOffset, y + chargeValueOffset, std::to_string(value));
  showMouse();
  // A value of 0 takes the charge away again; its marker was drawn in the background colour.
  if (charge.q == 0) --program.charges.chargeCount;
}
