#pragma once
// The program's mouse layer: presence of a driver, the cursor, and the press and release
// reports of a button. Every operation first tests for a driver and does nothing without one.
#include <cstdint>

// Count of presses (or releases) since the previous query of that kind, and the position
// of the last one.
struct ButtonReport {
  int16_t count = 0;
  int16_t x = 0;
  int16_t y = 0;
};

extern bool cursorShown;  // this layer has shown the cursor and not hidden it since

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
