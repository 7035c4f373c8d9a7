// placeholder: replaced by the subsystem's implementation
#include "shell/screen.h"
void drawMainScreen() {}
void redrawWorkArea() {}
void drawGrid() {}
void drawChargeMarker(int, int) {}
void drawChargeMarkers() {}
void showStopButton() {}
void showExitButton() {}
