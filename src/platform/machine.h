#pragma once
namespace efield {

// The machine as a whole.

// Put the machine back as it is when the process starts: black graphics surface with its
// default drawing state, blank text screen shown, empty keyboard buffer, mouse driver with
// no button counted, no view shown.
void resetMachine();

}  // namespace efield
