#pragma once
// The screen as an SVG picture that prints sharp at any size: the menu and the work area
// with its grid as rectangles and lines, the markers as discs and every text of the menu
// and the charges as text, the pixels the tracers and the prompts drew as polylines, and
// the views that are shown, all in the colours of the screen.
#include <string>

#include "platform/display.h"

namespace efield {

// The SVG text of frame, as renderFrame made it from the screen now.
std::string drawSvgPicture(const Frame& frame);

}  // namespace efield
