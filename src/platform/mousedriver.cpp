// placeholder: replaced by the subsystem's implementation
#include "platform/mousedriver.h"
MouseDriver mouseDriver;
void callMouseDriver(MouseRegisters&) {}
bool mouseCursorVisible() { return false; }
void moveMouse(int, int) {}
void pressMouseButton(int, int, int) {}
void releaseMouseButton(int, int, int) {}
