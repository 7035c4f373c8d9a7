// Input events on their way into the program: each kind into the keyboard buffer or the
// mouse driver, and the listeners told of the events, the polls and the waits.
#include <gtest/gtest.h>

#include <string>

#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mousedriver.h"
#include "session/route.h"

namespace {

class DeliverInput : public ::testing::Test {
 protected:
  void SetUp() override {
    keyboard = KeyboardBuffer{};
    mouseDriver = MouseDriver{};
  }
};

TEST_F(DeliverInput, KeyGoesIntoTheKeyboardBuffer) {
  InputEvent event;
  event.kind = InputKind::key;
  event.key = Keystroke{0, 0x48};
  deliverInput(event);
  ASSERT_EQ(waitingKeystrokes(), 1);
  EXPECT_EQ(keyboard.ring[keyboard.head], (Keystroke{0, 0x48}));
}

TEST_F(DeliverInput, ClickMovesThenPressesAndReleasesTheLeftButton) {
  InputEvent event;
  event.kind = InputKind::click;
  event.x = 300;
  event.y = 200;
  deliverInput(event);
  const ButtonCounter& left = mouseDriver.buttons[0];
  EXPECT_EQ(mouseDriver.x, 300);
  EXPECT_EQ(mouseDriver.y, 200);
  EXPECT_EQ(left.presses, 1);
  EXPECT_EQ(left.releases, 1);
  EXPECT_EQ(left.releaseX, 300);
  EXPECT_EQ(left.releaseY, 200);
  EXPECT_FALSE(left.down);
  EXPECT_EQ(mouseDriver.buttons[1].presses + mouseDriver.buttons[2].presses, 0);
}

TEST_F(DeliverInput, PressAndReleaseMoveTheirOwnButton) {
  InputEvent press;
  press.kind = InputKind::press;
  press.x = 5;
  press.y = 6;
  press.button = 1;
  deliverInput(press);
  EXPECT_TRUE(mouseDriver.buttons[1].down);
  EXPECT_EQ(mouseDriver.buttons[1].presses, 1);
  EXPECT_EQ(mouseDriver.buttons[1].releases, 0);
  InputEvent release = press;
  release.kind = InputKind::release;
  release.x = 7;
  deliverInput(release);
  EXPECT_FALSE(mouseDriver.buttons[1].down);
  EXPECT_EQ(mouseDriver.buttons[1].releases, 1);
  EXPECT_EQ(mouseDriver.buttons[1].releaseX, 7);
  EXPECT_EQ(mouseDriver.x, 7);
  EXPECT_EQ(mouseDriver.buttons[0].presses + mouseDriver.buttons[0].releases, 0);
}

// What the listeners heard, in order: p a poll, w a wait, and the kind of each event
// delivered (k key, c click, d press, u release), each with the listener's number.
std::string heard;

void hear(int listener, char what) { heard += std::string(1, what) + std::to_string(listener) + " "; }
char letterOf(const InputEvent& event) { return "kcdu"[static_cast<int>(event.kind)]; }

const InputListener first{[](long) { hear(1, 'p'); }, [] { hear(1, 'w'); }, [](const InputEvent& e) { hear(1, letterOf(e)); }};
const InputListener second{nullptr, [] { hear(2, 'w'); }, [](const InputEvent& e) { hear(2, letterOf(e)); }};

// A backend that does nothing: the route alone is heard.
const Backend quietBackend{[](long) {}, [](bool) {}, [] {}, [](int) {}, nullptr, nullptr};

TEST_F(DeliverInput, ListenersHearEveryEventPollAndWaitUntilTheyStop) {
  heard.clear();
  startInputRoute(quietBackend, nullptr);
  InputEvent click;
  click.kind = InputKind::click;
  addInputListener(first);
  addInputListener(second);
  pollHost();
  deliverInput(click);
  idleHost();
  removeInputListener(first);
  deliverInput(InputEvent{});
  removeInputListener(second);
  idleHost();
  deliverInput(click);
  EXPECT_EQ(heard, "p1 c1 c2 w1 w2 k2 ");
  EXPECT_EQ(mouseDriver.buttons[0].releases, 2) << "every click reaches the driver, heard or not";
}

}  // namespace
