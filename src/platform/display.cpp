// The monitor: turns the graphics surface or the text screen into a picture of palette indices.
#include "platform/display.h"

#include <cstring>

#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/textscreen.h"
#include "platform/views.h"

namespace efield {

namespace {

constexpr int glyphHeight = 16;  // rows of a text cell in the 8 × 16 font

// Draw the text cell (column, row), counted from 0, into frame.
void renderCell(Frame& frame, int column, int row) {
  const int at = (row * textColumns + column) * 2;
  const uint8_t code = textScreen.video[at], attribute = textScreen.video[at + 1];
  const uint8_t foreground = attribute & 0x0F, background = (attribute >> 4) & 0x07;
  for (int line = 0; line < glyphHeight; ++line) {
    const uint8_t bits = font8x16[code][line];
    uint8_t* pixel = &frame.pixels[row * glyphHeight + line][column * 8];
    for (int bit = 0; bit < 8; ++bit) pixel[bit] = bits & (0x80 >> bit) ? foreground : background;
  }
}

}  // namespace

void renderFrame(Frame& frame) {
  frame.width = screenWidth;
  if (videoMode == VideoMode::graphics) {
    frame.height = screenHeight;
    std::memcpy(frame.pixels, surface.pixels, sizeof surface.pixels);
    drawShownViews(frame);
    return;
  }
  frame.height = textRows * glyphHeight;
  for (int row = 0; row < textRows; ++row)
    for (int column = 0; column < textColumns; ++column) renderCell(frame, column, row);
  // The rows below the text picture are not part of it; keep them black.
  std::memset(frame.pixels[frame.height], 0, sizeof frame.pixels - sizeof frame.pixels[0] * frame.height);
}

}  // namespace efield
