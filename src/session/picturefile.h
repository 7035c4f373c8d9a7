#pragma once
// Pictures of the screen as files: PNG, or SVG for a name that ends in ".svg".
#include <functional>
#include <string>

#include "platform/display.h"

namespace efield {

// Whether path names an SVG file.
bool namesSvg(const std::string& path);
// Write frame to path, as SVG drawn by svg when path ends in ".svg", else as PNG; false
// with a one-line error (also for an SVG without svg).
bool writePicture(const std::string& path, const Frame& frame, DrawVectorPicture svg, std::string& error);
// Write frame, as writePicture does, to a new file: the first of nameFor(1), nameFor(2), …
// that no file has, even when another program takes names there at the same time; the name
// taken goes to path. False with a one-line error.
bool writeNewPicture(const std::function<std::string(int)>& nameFor, const Frame& frame, DrawVectorPicture svg,
                     std::string& path, std::string& error);

}  // namespace efield
