#pragma once
// PNG files of the screen: 4-bit indexed with the 16-colour palette.
#include <functional>
#include <string>

#include "platform/display.h"
#include "session/outputfile.h"

namespace efield {

// Write frame to path (where a link there points, or in place of the link); false with a
// one-line error on failure.
bool writePng(const std::string& path, const Frame& frame, std::string& error, LinkRule links = LinkRule::follow);
// Write frame to a new file, the first of nameFor(1), nameFor(2), … that no file has, even
// when another program takes names there at the same time; the name goes to path. False
// with a one-line error on failure.
bool writeNewPng(const std::function<std::string(int)>& nameFor, const Frame& frame, std::string& path,
                 std::string& error);
// Read a PNG written by writePng back into frame (for comparisons); false with an error.
bool readPng(const std::string& path, Frame& frame, std::string& error);

}  // namespace efield
