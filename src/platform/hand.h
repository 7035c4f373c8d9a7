#pragma once
// The hand on the charges: the "Move charges" switch; the charges the main loop offers to
// the hand while it waits for a click; the charge a backend holds in a drag and where the
// pointer has it now; and the edits of the charges handed to the program (a move, a
// removal, a value prompt, an undo, a redo) until its main loop takes them. A drag in
// progress shows only in the frames (the views' drawing): the program's screen changes
// when the charge is put down, as a move.
#include <cstdint>

namespace efield {

// What an edit of the charges does.
enum class EditKind { move, remove, edit, undo, redo };

// One edit of the charges, as the input route hands it to the program.
struct ChargeEdit {
  EditKind kind = EditKind::undo;
  int x = 0, y = 0;      // move, remove, edit: a point on the charge's marker
  int toX = 0, toY = 0;  // move: where the charge is put down (outside the work area: removed)
  bool grid = false;     // move: onto the grid crossing nearest to (toX, toY)
};

// A charge offered to the hand: its centre.
struct GrabPoint {
  int16_t x = 0, y = 0;
};

// The charge held in a drag: which of the offered ones, where it was taken and where the
// pointer has it now.
struct HeldCharge {
  int index = -1;            // of the grab points offered; -1: none held
  int fromX = 0, fromY = 0;  // where the press took it
  int x = 0, y = 0;          // the pointer now
  bool grid = false;         // Shift is held: it goes onto the grid
};

// Whether charges move under the hand (the "Move charges" switch).
bool chargesMoving();
// Turn the switch on or off; off lets go of a charge held.
void setChargesMoving(bool moving);

// Give the program an edit of the charges; the main loop takes it at its next pass. A
// full queue (more than a hand makes between two passes) drops it.
void postChargeEdit(const ChargeEdit& edit);
// The oldest edit not yet taken; false if none.
bool takeChargeEdit(ChargeEdit& edit);

// The index of the point nearest to (x, y) among count points, within reach pixels; -1 if
// none is. The later of two as near wins: it was drawn last, over the other.
int pointNear(const GrabPoint* points, int count, int reach, int x, int y);
// The main loop offers these charges to the hand while it waits for a click (at most
// 20); they stay offered until the program offers other click areas (platform/mousedriver.h).
void offerGrabs(const GrabPoint* points, int count, int reach);
// The offered charge under (x, y) while the offer stands; -1 if none.
int grabAt(int x, int y);
// The charge the hand holds, if any.
const HeldCharge& heldCharge();
// Take the offered charge under (x, y) into the hand; false if there is none (or the
// switch is off).
bool holdChargeAt(int x, int y);
// The pointer moved with the charge held to (x, y); grid: onto the grid.
void moveHeldCharge(int x, int y, bool grid);
// Let go of the charge held (the backend has made its edit of the drag).
void releaseHeldCharge();
// The switch off, nothing offered, held or waiting: as the machine starts.
void resetHand();

}  // namespace efield
