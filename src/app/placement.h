#pragma once
namespace efield {

// The placement of a charge.

// Place a new charge at (x, y): ask its value and draw its marker; a value of 0 removes it.
void placeCharge(int x, int y);

}  // namespace efield
