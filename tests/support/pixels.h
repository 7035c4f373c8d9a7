#pragma once
// Checks of text on the graphics screen against the glyphs of the 8 × 8 font.
#include <cstdlib>
#include <string>

#include "platform/fonts.h"
#include "platform/graphics.h"

namespace efield {

// Whether the glyph pixel (bit, row) of character code is set.
inline bool glyphBit(uint8_t code, int bit, int row) { return font8x8[code][row] & (0x80 >> bit); }

// Whether every set bit of the glyphs of text (code page 866) drawn at (x, y) has colour on
// the screen, leaving out the pixels within the square of radius around (cx, cy).
inline bool textShown(int x, int y, const std::string& text, int color, int cx = -100, int cy = -100, int radius = 0) {
  for (size_t i = 0; i < text.size(); ++i)
    for (int row = 0; row < 8; ++row)
      for (int bit = 0; bit < 8; ++bit) {
        if (!glyphBit(static_cast<uint8_t>(text[i]), bit, row)) continue;
        const int px = x + 8 * static_cast<int>(i) + bit, py = y + row;
        if (std::abs(px - cx) <= radius && std::abs(py - cy) <= radius) continue;
        if (getpixel(px, py) != color) return false;
      }
  return true;
}

// Whether the pixels of colour in the band of `columns` character cells from (x, y) are
// exactly the glyph pixels of text (code page 866) drawn there.
inline bool bandShowsExactly(int x, int y, int columns, const std::string& text, int color) {
  for (int cell = 0; cell < columns; ++cell)
    for (int row = 0; row < 8; ++row)
      for (int bit = 0; bit < 8; ++bit) {
        const bool set = cell < static_cast<int>(text.size()) && glyphBit(static_cast<uint8_t>(text[cell]), bit, row);
        if (set != (getpixel(x + 8 * cell + bit, y + row) == color)) return false;
      }
  return true;
}

}  // namespace efield
