#pragma once
// The graphics screen of the program: the menu strip with its six buttons, the separator,
// the gridded work area with the charge markers, and the two states of the Exit button.
#include <string>

#include "model/texts.h"

namespace efield {

// The whole screen, drawn afresh (with an empty charge table).
void drawMainScreen();
// The same without hiding and showing the cursor (the caller does, or draws a picture of its own).
void paintMainScreen();
// The work area alone: background, grid, markers and values; the lines drawn on it are
// forgotten and a dialog's panel is gone.
void redrawWorkArea();
// The same drawing alone, touching nothing else (the caller hides the cursor).
void drawWorkArea();
// The grid lines in gridColor (the caller hides the cursor).
void drawGrid();
// The disc of a charge marker at (x, y) in the current drawing colour (the caller hides the cursor).
void drawChargeMarker(int x, int y);
// Colour of the marker and value of a charge q: 13 (light magenta) if positive, 1 (blue) if negative.
int markerColor(double q);
// Markers and values of charges 1 to chargeCount, as the work-area redraw draws them.
void drawChargeMarkers();
// The value of counted charge k as the screen shows it beside the marker: " 5" once the
// work area has been redrawn with it, "5" as placed.
std::string shownChargeValue(int k);
// The marker and the value of counted charge k in its colour, as the screen shows them
// (the caller hides the cursor).
void drawCharge(int k);
// Draw a text (UTF-8) at its point in the current colour.
void drawText(const PlacedText& text);
// The Exit button as the red Stop button of a running tracer.
void showStopButton();
// The Exit button in its normal state.
void showExitButton();

}  // namespace efield
