#pragma once
// What the monitor shows: the graphics surface or the text screen, as one picture of
// palette indices that the backends present and write to PNG files.
#include <cstdint>
#include <string>

#include "platform/screen.h"

namespace efield {

// A picture of palette indices: 640 × 480 for graphics, 640 × 400 (8 × 16 cells) for text.
struct Frame {
  int width = screenWidth;
  int height = screenHeight;
  uint8_t pixels[screenHeight][screenWidth] = {};
};

// Render what the monitor shows now into frame, with the views that are shown (platform/views.h).
void renderFrame(Frame& frame);

// The screen of frame as a vector picture, the text of an SVG file (the program draws it:
// it knows which pixels are its grid, markers, texts and lines).
using DrawVectorPicture = std::string (*)(const Frame& frame);

}  // namespace efield
