#pragma once
// The charges under the hand: a charge moved, taken away or given a new value, and the
// changes of the charges gone back and forth through (undo, redo). Each edit draws the
// work area afresh, as after the settings dialog: grid, markers and values, the lines
// drawn before wiped.
#include "model/charges.h"
#include "platform/hand.h"

namespace efield {

// Pixels from a charge's centre within which a press or an edit takes it.
int chargeReach();
// The slot of the charge whose marker is at (x, y), the latest of two as near; 0 if none.
int chargeAt(int x, int y);
// Offer the charges to the hand while the main loop waits for a click.
void offerChargesToHand();
// Where a charge put down at (x, y) goes: that pixel, or with grid the nearest crossing of
// the grid in the work area; false when (x, y) lies outside the work area (it is removed).
bool putDownAt(int& x, int& y, bool grid);
// Carry out edit on the program's charges; whether they changed.
bool editCharges(const ChargeEdit& edit);
// Ask the value of charge k anew, the old value shown: Enter changes it, Esc keeps it, 0
// removes it; whether the charges changed.
bool editChargeValue(int k);
// Note the charges as they are now: a change since the last note can be undone, and what
// was undone can no longer be made again.
void noteChargeChanges();
// The charges as the hand has them now: the charge held at the pointer, or gone when the
// pointer is out of the work area; the program's charges when none is held.
ChargeTable chargesInHand();

}  // namespace efield
