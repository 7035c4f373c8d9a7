#include "platform/hand.h"

#include "platform/mousedriver.h"

namespace efield {

namespace {

constexpr int mostGrabs = 20;
constexpr int mostEdits = 16;

// The hand's state.
struct Hand {
  bool moving = false;                 // the "Move charges" switch
  GrabPoint grabs[mostGrabs];          // the charges offered
  int grabCount = 0;
  int reach = 0;                       // pixels from a centre that take its charge
  unsigned offeredWith = 0;            // clickTargets.changes when they were offered
  bool offered = false;                // something was offered at all
  HeldCharge held;                     // the charge in a drag
  ChargeEdit edits[mostEdits];         // the edits not yet taken, oldest at first
  int editCount = 0, firstEdit = 0;
};
Hand hand;

// Whether the offer still stands: the program has offered no other click areas since.
bool offerStands() { return hand.offered && hand.offeredWith == clickTargets.changes; }

}  // namespace

bool chargesMoving() { return hand.moving; }

void setChargesMoving(bool moving) {
  hand.moving = moving;
  if (!moving) hand.held = HeldCharge{};
}

void postChargeEdit(const ChargeEdit& edit) {
  if (hand.editCount == mostEdits) return;
  hand.edits[(hand.firstEdit + hand.editCount++) % mostEdits] = edit;
}

bool takeChargeEdit(ChargeEdit& edit) {
  if (hand.editCount == 0) return false;
  edit = hand.edits[hand.firstEdit];
  hand.firstEdit = (hand.firstEdit + 1) % mostEdits;
  --hand.editCount;
  return true;
}

int pointNear(const GrabPoint* points, int count, int reach, int x, int y) {
  int nearest = -1;
  long nearestSquare = long(reach) * reach;
  for (int i = 0; i < count; ++i) {
    const long dx = points[i].x - x, dy = points[i].y - y, square = dx * dx + dy * dy;
    if (square <= nearestSquare) {
      nearest = i;
      nearestSquare = square;
    }
  }
  return nearest;
}

void offerGrabs(const GrabPoint* points, int count, int reach) {
  hand.grabCount = count < mostGrabs ? count : mostGrabs;
  for (int i = 0; i < hand.grabCount; ++i) hand.grabs[i] = points[i];
  hand.reach = reach;
  hand.offeredWith = clickTargets.changes;
  hand.offered = true;
}

int grabAt(int x, int y) {
  if (!hand.moving || !offerStands()) return -1;
  return pointNear(hand.grabs, hand.grabCount, hand.reach, x, y);
}

const HeldCharge& heldCharge() { return hand.held; }

bool holdChargeAt(int x, int y) {
  const int index = grabAt(x, y);
  if (index < 0) return false;
  hand.held = HeldCharge{index, x, y, x, y, false};
  return true;
}

void moveHeldCharge(int x, int y, bool grid) {
  if (hand.held.index < 0) return;
  hand.held.x = x;
  hand.held.y = y;
  hand.held.grid = grid;
}

void releaseHeldCharge() { hand.held = HeldCharge{}; }

void resetHand() { hand = Hand{}; }

}  // namespace efield
