#pragma once
// The program's mouse layer: presence of a driver, the cursor, and the press and release
// reports of a button. Every operation first tests for a driver and does nothing without one.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "model/layout.h"

namespace efield {

// Count of presses (or releases) since the previous query of that kind, and the position
// of the last one.
struct ButtonReport {
  int16_t count = 0;
  int16_t x = 0;
  int16_t y = 0;
};

// Whether a mouse driver answers.
bool mousePresent();
// Show the cursor, unless this layer shows it already.
void showMouse();
// Hide the cursor, unless this layer has it hidden already.
void hideMouse();
// Press report of a button (0 left); polls the host. Leaves report as it was without a driver.
void queryButtonPress(int button, ButtonReport& report);
// Release report of a button (0 left); polls the host. Leaves report as it was without a driver.
void queryButtonRelease(int button, ButtonReport& report);
// From now on a click does something in these areas and nowhere else (the host may help a
// finger into a small one), on a screen that says words (a host may read them out); each
// list of areas given to it, lists in turn.
void offerClicks(std::initializer_list<std::span<const Rect>> areas, std::string_view words = "");

}  // namespace efield
