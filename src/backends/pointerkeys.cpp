#include "backends/pointerkeys.h"

#include <algorithm>

#include "backends/kit.h"
#include "platform/keyboard.h"
#include "platform/mousedriver.h"
#include "platform/screen.h"
#include "session/input.h"
#include "session/route.h"

namespace efield {

namespace {

// Scan codes (set 1) of the keys that work the pointer; the keypad's arrows have the same.
constexpr uint8_t upCode = 0x48, downCode = 0x50, leftCode = 0x4B, rightCode = 0x4D;
constexpr uint8_t enterCode = 0x1C, spaceCode = 0x39;

}  // namespace

PointerKey usePointerKey(PcKey key, int modifiers, int step) {
  if (modifiers & (keyCtrl | keyAlt)) return PointerKey::none;
  const int by = modifiers & keyShift ? std::max(step, 1) : 1;
  int dx = 0, dy = 0;
  switch (key.keypad && key.scanCode != enterCode ? 0 : key.scanCode) {  // keypad digits stay digits
    case upCode: dy = -by; break;
    case downCode: dy = by; break;
    case leftCode: dx = -by; break;
    case rightCode: dx = by; break;
    case enterCode:
    case spaceCode:
      // Typed while the program reads keys, or ahead of input it has not taken yet (the
      // digits after the click that opens a prompt), they are keys.
      if (keyboard.awaited != KeyWait::none || inputWaiting()) return PointerKey::none;
      // While charges move, Space takes up the charge under the pointer and puts it down
      // again: the arrows carry it between.
      if (key.scanCode == spaceCode && takeHandRelease(mouseDriver.x, mouseDriver.y, false)) return PointerKey::clicked;
      if (key.scanCode == spaceCode && holdChargeAt(mouseDriver.x, mouseDriver.y)) return PointerKey::moved;
      queueButton(InputKind::press, mouseDriver.x, mouseDriver.y, 0);
      queueButton(InputKind::release, mouseDriver.x, mouseDriver.y, 0);
      return PointerKey::clicked;
    default: return PointerKey::none;
  }
  moveMouse(std::clamp(mouseDriver.x + dx, 0, screenWidth - 1), std::clamp(mouseDriver.y + dy, 0, screenHeight - 1));
  moveHeldCharge(mouseDriver.x, mouseDriver.y, false);
  return PointerKey::moved;
}

}  // namespace efield
