#pragma once
// The Equipotential command: the potential prompt and the two-pass run.

// Ask for the potential; 0 gives the accuracy error box, else the run is requested.
void askPotential();
// Draw the line of targetPotential in two passes under the Stop button.
void runEquipotential();
