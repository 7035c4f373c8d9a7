// placeholder: replaced by the subsystem's implementation
#include "mouse/mouse.h"
bool cursorShown = false;
bool mousePresent() { return false; }
void showMouse() {}
void hideMouse() {}
void queryButtonPress(int, ButtonReport&) {}
void queryButtonRelease(int, ButtonReport&) {}
