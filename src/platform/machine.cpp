#include "platform/machine.h"

#include "platform/display.h"
#include "platform/graphics.h"
#include "platform/hand.h"
#include "platform/keyboard.h"
#include "platform/mousedriver.h"
#include "platform/textscreen.h"
#include "platform/views.h"

namespace efield {

void resetMachine() {
  // The surface and the text screen are large; their fresh copies are made once.
  static const Surface freshSurface;
  static const TextScreen freshTextScreen;
  surface = freshSurface;
  textScreen = freshTextScreen;
  videoMode = VideoMode::text;
  keyboard = KeyboardBuffer{};
  mouseDriver = MouseDriver{};
  clickTargets = ClickTargets{};
  for (int v = 0; v < viewCount; ++v) showView(View(v), false);
  resetHand();
}

}  // namespace efield
