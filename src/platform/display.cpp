// The monitor: turns the graphics surface or the text screen into a picture of palette indices.
#include "platform/display.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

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

// The diverging scale's colours at its ends, its middle and between, evenly spaced; the
// shades between two of them are mixed channel by channel.
constexpr uint32_t shadeStops[] = {0x2166AC, 0x4393C3, 0x92C5DE, 0xD1E5F0, 0xF7F7F7, 0xFDDBC7, 0xF4A582, 0xD6604D, 0xB2182B};

// The screen's colours, the shades, and a last colour that none of them has.
std::array<uint32_t, 256> makeFrameRgb() {
  std::array<uint32_t, 256> rgb{};
  for (int i = 0; i < 16; ++i) rgb[i] = paletteRgb[i];
  constexpr int spans = int(std::size(shadeStops)) - 1;
  for (int k = 0; k < shadeCount; ++k) {
    const double at = double(k) * spans / (shadeCount - 1);
    const int stop = std::min(int(at), spans - 1);
    const double share = at - stop;
    uint32_t color = 0;
    for (int shift : {16, 8, 0}) {
      const double a = shadeStops[stop] >> shift & 0xFF, b = shadeStops[stop + 1] >> shift & 0xFF;
      color |= uint32_t(std::lround(a + (b - a) * share)) << shift;
    }
    rgb[size_t(firstShade + k)] = color;
  }
  rgb[255] = 0x010203;
  return rgb;
}

}  // namespace

const std::array<uint32_t, 256> frameRgb = makeFrameRgb();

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
