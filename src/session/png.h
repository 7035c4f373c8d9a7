#pragma once
// PNG files of the screen: 4-bit indexed with the 16-colour palette.
#include <string>

#include "platform/display.h"

// Write frame to path; false with a one-line error on failure.
bool writePng(const std::string& path, const Frame& frame, std::string& error);
// Read a PNG written by writePng back into frame (for comparisons); false with an error.
bool readPng(const std::string& path, Frame& frame, std::string& error);
