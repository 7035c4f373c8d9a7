// The mouse driver: the host reports the pointer and the buttons, the program asks
// through register blocks as it would ask a PC mouse driver.
#include "platform/mousedriver.h"

#include <algorithm>

#include "platform/screen.h"

namespace efield {

MouseDriver mouseDriver;
ClickTargets clickTargets;

namespace {

constexpr int buttonCount = 3;

// Answer a press (function 5) or release (function 6) report of button regs.bx.
void reportButton(MouseRegisters& regs, bool presses) {
  if (regs.bx >= buttonCount) {
    // No such button: nothing was counted for it; the position is the pointer's.
    regs.bx = 0;
    regs.cx = static_cast<uint16_t>(mouseDriver.x);
    regs.dx = static_cast<uint16_t>(mouseDriver.y);
    return;
  }
  ButtonCounter& button = mouseDriver.buttons[regs.bx];
  uint16_t& count = presses ? button.presses : button.releases;
  regs.bx = count;
  regs.cx = static_cast<uint16_t>(presses ? button.pressX : button.releaseX);
  regs.dx = static_cast<uint16_t>(presses ? button.pressY : button.releaseY);
  count = 0;
}

// Bits of the held buttons: bit 0 left, bit 1 right, bit 2 middle.
uint16_t heldButtons() {
  uint16_t bits = 0;
  for (int button = 0; button < buttonCount; ++button)
    if (mouseDriver.buttons[button].down) bits |= static_cast<uint16_t>(1 << button);
  return bits;
}

// The host saw button go down (press) or up at (x, y): move there and count it.
void countButtonEvent(int button, int x, int y, bool press) {
  moveMouse(x, y);
  if (button < 0 || button >= buttonCount) return;
  ButtonCounter& counter = mouseDriver.buttons[button];
  ++(press ? counter.presses : counter.releases);
  (press ? counter.pressX : counter.releaseX) = mouseDriver.x;
  (press ? counter.pressY : counter.releaseY) = mouseDriver.y;
  counter.down = press;
}

}  // namespace

void callMouseDriver(MouseRegisters& regs) {
  if (!mouseDriver.vectorSet || !mouseDriver.answers) return;
  ++mouseDriver.calls;
  switch (regs.ax) {
    case 1:
      mouseDriver.cursorLevel = std::min(mouseDriver.cursorLevel + 1, 0);
      break;
    case 2:
      --mouseDriver.cursorLevel;
      break;
    case 3:
      regs.bx = heldButtons();
      regs.cx = static_cast<uint16_t>(mouseDriver.x);
      regs.dx = static_cast<uint16_t>(mouseDriver.y);
      break;
    case 5:
    case 6:
      reportButton(regs, regs.ax == 5);
      break;
    default:
      break;
  }
}

bool mouseCursorVisible() { return mouseDriver.cursorLevel == 0; }

void moveMouse(int x, int y) {
  mouseDriver.x = static_cast<int16_t>(std::clamp(x, 0, screenWidth - 1));
  mouseDriver.y = static_cast<int16_t>(std::clamp(y, 0, screenHeight - 1));
}

void pressMouseButton(int button, int x, int y) { countButtonEvent(button, x, y, true); }

void releaseMouseButton(int button, int x, int y) { countButtonEvent(button, x, y, false); }

void offerClickAreas(const ClickArea* areas, int count, std::string_view words) {
  count = std::min(count, ClickTargets::most);
  const auto same = [](const ClickArea& a, const ClickArea& b) {
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
  };
  if (count == clickTargets.count && std::equal(areas, areas + count, clickTargets.areas, same) &&
      words == clickTargets.words)
    return;
  std::copy(areas, areas + count, clickTargets.areas);
  clickTargets.count = count;
  clickTargets.words = words;
  ++clickTargets.changes;
}

}  // namespace efield
