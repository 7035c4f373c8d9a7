// placeholder: replaced by the subsystem's implementation
#include "platform/png.h"
bool writePng(const std::string&, const Frame&, std::string&) { return false; }
bool readPng(const std::string&, Frame&, std::string&) { return false; }
