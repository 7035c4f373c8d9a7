// The hand on the charges in the backends' kit and the keyboard's pointer: which presses
// take a charge, what its release puts on the input route (a move, a value prompt for a
// tap), Del over a charge, and Space with the arrows carrying one.
#include <gtest/gtest.h>

#include <string>

#include "backends/kit.h"
#include "backends/pointerkeys.h"
#include "platform/hand.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mousedriver.h"
#include "session/route.h"

namespace efield {

namespace {

// The edits the route delivers, as script lines, each followed by "; ".
std::string delivered;

const InputListener listener{nullptr, nullptr, [](const InputEvent& e) {
  if (e.kind != InputKind::edit) {
    delivered += "other; ";
    return;
  }
  const ChargeEdit& edit = e.edit;
  static const char* const kinds[] = {"move", "remove", "edit", "undo", "redo"};
  delivered += std::string(kinds[int(edit.kind)]) + " " + std::to_string(edit.x) + " " + std::to_string(edit.y);
  if (edit.kind == EditKind::move) delivered += " " + std::to_string(edit.toX) + " " + std::to_string(edit.toY);
  delivered += edit.grid ? " grid; " : "; ";
}};
const Backend quietBackend{[](long) {}, [](bool) {}, [] {}, [](int) {}, nullptr, nullptr};

// Two charges offered to the hand, within 8 pixels of their centres.
constexpr GrabPoint offered[] = {{100, 200}, {300, 300}};

struct HandCase {
  const char* what;
  bool moving;         // the "Move charges" switch
  bool offerLapsed;    // the program has offered other click areas since
  int pressX, pressY;
  bool taken;          // the hand takes the press
  int releaseX, releaseY;
  bool grid;           // Shift held at the release
  const char* edits;   // what the route delivers
};

const HandCase handCases[] = {
    {"a drag moves the charge", true, false, 101, 199, true, 250, 400, false, "move 101 199 250 400; "},
    {"onto the grid with Shift", true, false, 300, 300, true, 310, 330, true, "move 300 300 310 330 grid; "},
    {"out beyond the picture", true, false, 100, 200, true, 700, -20, false, "move 100 200 700 -20; "},
    {"a tap asks the value", true, false, 300, 300, true, 302, 298, false, "edit 300 300; "},
    {"a press beside every charge is the program's", true, false, 200, 200, false, 250, 250, false, ""},
    {"just beyond the reach too", true, false, 109, 200, false, 250, 250, false, ""},
    {"with the switch off the press is the program's", false, false, 100, 200, false, 250, 400, false, ""},
    {"an offer gone with the main loop's screen takes nothing", true, true, 100, 200, false, 250, 400, false, ""},
};

void startHand(bool moving) {
  resetHand();
  clickTargets = ClickTargets{};
  startInputRoute(quietBackend, nullptr);
  addInputListener(listener);
  delivered.clear();
  setChargesMoving(moving);
  offerGrabs(offered, 2, 8);
}

// Hand the queued events to the program, one a wait.
void deliverQueued() {
  for (int i = 0; i < 4; ++i) idleHost();
  removeInputListener(listener);
}

TEST(Hand, APressOnAChargeTakesItAndItsReleasePutsItDown) {
  for (const HandCase& c : handCases) {
    SCOPED_TRACE(c.what);
    startHand(c.moving);
    if (c.offerLapsed) {
      const ClickArea dialog{10, 10, 20, 20};
      offerClickAreas(&dialog, 1, "");
    }
    EXPECT_EQ(takeHandPress(c.pressX, c.pressY), c.taken);
    EXPECT_EQ(heldCharge().index >= 0, c.taken);
    takeHandMotion((c.pressX + c.releaseX) / 2, (c.pressY + c.releaseY) / 2, false);
    if (c.taken) {
      EXPECT_EQ(heldCharge().x, (c.pressX + c.releaseX) / 2);
    }
    EXPECT_EQ(takeHandRelease(c.releaseX, c.releaseY, c.grid), c.taken);
    EXPECT_LT(heldCharge().index, 0);
    deliverQueued();
    EXPECT_EQ(delivered, c.edits);
  }
}

TEST(Hand, DelRemovesTheChargeUnderThePointerOnly) {
  startHand(true);
  EXPECT_TRUE(removeChargeAt(302, 297));
  EXPECT_FALSE(removeChargeAt(200, 200));
  deliverQueued();
  EXPECT_EQ(delivered, "remove 302 297; ");
  startHand(false);
  EXPECT_FALSE(removeChargeAt(302, 297));
  deliverQueued();
  EXPECT_EQ(delivered, "");
}

// Space takes up the charge under the keyboard's pointer, the arrows carry it, Space puts
// it down; Space elsewhere clicks as ever.
TEST(Hand, TheKeyboardsPointerCarriesACharge) {
  constexpr PcKey right{0x4D, false}, space{0x39, false};
  keyboard = KeyboardBuffer{};
  mouseDriver = MouseDriver{};
  startHand(true);
  moveMouse(100, 200);
  EXPECT_EQ(usePointerKey(space, 0, 40), PointerKey::moved);
  EXPECT_EQ(heldCharge().index, 0);
  EXPECT_EQ(usePointerKey(right, keyShift, 40), PointerKey::moved);
  EXPECT_EQ(heldCharge().x, 140);
  EXPECT_EQ(usePointerKey(space, 0, 40), PointerKey::clicked);
  EXPECT_LT(heldCharge().index, 0);
  idleHost();  // the move reaches the program: Space is no key typed ahead of it
  moveMouse(200, 200);
  EXPECT_EQ(usePointerKey(space, 0, 40), PointerKey::clicked);
  deliverQueued();
  EXPECT_EQ(delivered, "move 100 200 140 200; other; other; ");
}

}  // namespace

}  // namespace efield
