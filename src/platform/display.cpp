// placeholder: replaced by the subsystem's implementation
#include "platform/display.h"
VideoMode videoMode = VideoMode::text;
void renderFrame(Frame&) {}
