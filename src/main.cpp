// placeholder: replaced by the subsystem's implementation
#include "shell/mainloop.h"
int main() { runProgram(); }
