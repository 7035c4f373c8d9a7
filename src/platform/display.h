#pragma once
// What the monitor shows: the graphics surface or the text screen, as one picture of
// palette indices that the backends present and write to PNG files. A frame's indices
// reach beyond the screen's 16 colours: the views paint with shades of their own.
#include <array>
#include <cstdint>
#include <string>

#include "platform/screen.h"

namespace efield {

// The shades the views paint with, after the screen's 16 colours: a diverging scale from a
// dark blue (the first) through a neutral light grey (neutralShade) to a dark red (the last).
constexpr int firstShade = 16;
constexpr int shadeCount = 239;
constexpr int neutralShade = firstShade + shadeCount / 2;
// The colour of every index of a frame as 0xRRGGBB: the screen's 16 (paletteRgb), then the
// shades; every one differs from every other, so a picture's colours give back its indices.
// The last index is no colour of the picture.
extern const std::array<uint32_t, 256> frameRgb;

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
