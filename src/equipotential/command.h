#pragma once
namespace efield {

// The Equipotential command: the potential prompt and the two-pass run.

// Ask for the potential and return the number typed, U; 0 gives the accuracy error box
// (and the redrawn work area), any other is the line to be drawn.
int askPotential();
// Draw the line of typed potential U (U × 2 / 1000) in two passes under the Stop button;
// true when both passes ended by themselves, the line drawn whole.
bool runEquipotential(int typedPotential);

}  // namespace efield
