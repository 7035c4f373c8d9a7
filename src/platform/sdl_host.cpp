// placeholder: replaced by the subsystem's implementation
#include "platform/sdl_host.h"
bool startWindowHost(const WindowOptions&, std::string&) { return false; }
