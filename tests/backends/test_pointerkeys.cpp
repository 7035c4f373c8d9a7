// The keyboard as the mouse: which keys work the pointer, how far they move it, where
// their click goes onto the input route, and which keys stay keys.
#include <gtest/gtest.h>

#include <string>

#include "backends/pointerkeys.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mousedriver.h"
#include "session/route.h"

namespace efield {

namespace {

// The route's deliveries, as "d x y" (press) and "u x y" (release), each followed by a blank.
std::string delivered;

const InputListener recorder{nullptr, nullptr, [](const InputEvent& e) {
  if (e.kind == InputKind::press || e.kind == InputKind::release)
    delivered += (e.kind == InputKind::press ? "d " : "u ") + std::to_string(e.x) + " " + std::to_string(e.y) + " ";
}};
const Backend quietBackend{[](long) {}, [](bool) {}, [] {}, [](int) {}, nullptr, nullptr};

struct Case {
  const char* what;
  PcKey key;
  int modifiers;
  KeyWait awaited;
  int startX, startY;
  PointerKey used;
  int endX, endY;        // where the pointer stands afterwards
  const char* clicks;    // what the route delivers
};

constexpr PcKey up{0x48, false}, down{0x50, false}, left{0x4B, false}, right{0x4D, false};
constexpr PcKey enter{0x1C, false}, keypadEnter{0x1C, true}, space{0x39, false}, keypad8{0x48, true}, letterA{0x1E, false};

const Case cases[] = {
    {"an arrow moves a pixel", right, 0, KeyWait::none, 100, 100, PointerKey::moved, 101, 100, ""},
    {"up a pixel", up, 0, KeyWait::none, 100, 100, PointerKey::moved, 100, 99, ""},
    {"Shift moves a grid step", down, keyShift, KeyWait::none, 100, 100, PointerKey::moved, 100, 140, ""},
    {"Shift left a step", left, keyShift, KeyWait::none, 100, 100, PointerKey::moved, 60, 100, ""},
    {"the pointer stops at the left edge", left, keyShift, KeyWait::none, 10, 100, PointerKey::moved, 0, 100, ""},
    {"and at the bottom right", down, keyShift, KeyWait::none, 639, 470, PointerKey::moved, 639, 479, ""},
    {"Enter clicks where it stands", enter, 0, KeyWait::none, 283, 279, PointerKey::clicked, 283, 279, "d 283 279 u 283 279 "},
    {"the keypad's Enter too", keypadEnter, 0, KeyWait::none, 5, 6, PointerKey::clicked, 5, 6, "d 5 6 u 5 6 "},
    {"Space clicks", space, 0, KeyWait::none, 320, 240, PointerKey::clicked, 320, 240, "d 320 240 u 320 240 "},
    {"Enter is the prompt's key", enter, 0, KeyWait::number, 320, 240, PointerKey::none, 320, 240, ""},
    {"Space is the title's key", space, 0, KeyWait::anyKey, 320, 240, PointerKey::none, 320, 240, ""},
    {"the keypad's 8 stays a digit", keypad8, 0, KeyWait::none, 320, 240, PointerKey::none, 320, 240, ""},
    {"Ctrl with an arrow stays a key", right, keyCtrl, KeyWait::none, 320, 240, PointerKey::none, 320, 240, ""},
    {"a letter stays a key", letterA, 0, KeyWait::none, 320, 240, PointerKey::none, 320, 240, ""},
};

// Enter typed ahead of input the program has not taken yet (after the click that opens a
// prompt, before the prompt reads) is a key meant for the prompt.
TEST(PointerKeys, EnterTypedAheadOfQueuedInputStaysAKey) {
  keyboard = KeyboardBuffer{};
  mouseDriver = MouseDriver{};
  startInputRoute(quietBackend, nullptr);
  EXPECT_EQ(usePointerKey(enter, 0, 40), PointerKey::clicked);
  EXPECT_EQ(usePointerKey(enter, 0, 40), PointerKey::none);
  for (int i = 0; i < 3; ++i) idleHost();
  EXPECT_EQ(usePointerKey(enter, 0, 40), PointerKey::clicked);
  for (int i = 0; i < 3; ++i) idleHost();
}

TEST(PointerKeys, MoveThePointerOrClickOrStayKeys) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    keyboard = KeyboardBuffer{};
    mouseDriver = MouseDriver{};
    keyboard.awaited = c.awaited;
    startInputRoute(quietBackend, nullptr);
    addInputListener(recorder);
    delivered.clear();
    moveMouse(c.startX, c.startY);
    EXPECT_EQ(usePointerKey(c.key, c.modifiers, 40), c.used);
    EXPECT_EQ(mouseDriver.x, c.endX);
    EXPECT_EQ(mouseDriver.y, c.endY);
    for (int i = 0; i < 3; ++i) idleHost();  // one event a wait
    EXPECT_EQ(delivered, c.clicks);
    removeInputListener(recorder);
  }
}

}  // namespace

}  // namespace efield
