// placeholder: replaced by the subsystem's implementation
#include "shell/mainloop.h"
#include "platform/host.h"
void runProgram() { runMainLoop(); }
void runMainLoop() { endProgram(0); }
