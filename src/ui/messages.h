#pragma once
// The message boxes and the clear dialog.
#include <cstdint>

namespace efield {

// Answer of the clear dialog.
enum ClearScope : int16_t { clearWholeScreen = 10, clearConstructions = 20 };

// The accuracy error with OK; the box stays drawn.
void showAccuracyErrorBox();
// The request for charges with OK; restores what the box covered.
void showNoChargesBox();
// Ask whether to clear the whole screen or the constructions only.
ClearScope askClearScope();

}  // namespace efield
