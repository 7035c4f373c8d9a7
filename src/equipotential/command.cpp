#include "equipotential/command.h"

#include "equipotential/potential.h"
#include "equipotential/tracer.h"
#include "model/layout.h"
#include "model/state.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/messages.h"
#include "ui/mouse.h"
#include "ui/prompt.h"
#include "ui/screen.h"

namespace efield {

int askPotential() {
  hideMouse();
  setfillstyle(1, program.settings.backgroundColor);
  setcolor(0);
  const NumberPrompt prompt = potentialPrompt();
  const int typed = readSignedNumber(prompt);
  erasePrompt(prompt, typed);
  bar(potentialPromptWipe.x1, potentialPromptWipe.y1, potentialPromptWipe.x2, potentialPromptWipe.y2);
  showMouse();
  if (typed == 0) {
    // A potential of 0 is answered as a line that cannot be traced accurately.
    showAccuracyErrorBox();
    redrawWorkArea();
  }
  return typed;
}

bool runEquipotential(int typedPotential) {
  EquipotentialState& state = program.equipotential;
  resetForRun(state);
  showStopButton();
  const ChargeTable& charges = program.charges;
  const double v = double(typedPotential) * 2 / 1000;
  bool oppositeFound = false, whole = true;
  for (int k = 1; k <= charges.chargeCount; ++k) {
    if (oppositeToPotential(charges.slots[k], v)) oppositeFound = true;
  }
  if (oppositeFound) {
    findSegmentStartPoints(state, charges, v);
    whole = traceEquipotentials(state, charges, v);
  }
  // A key that ended the first pass must not end the second as well.
  if (keyPressed()) readKey();
  resetForPass(state);
  findColumnStartPoints(state, charges, v);
  return traceEquipotentials(state, charges, v) && whole;
}

}  // namespace efield
