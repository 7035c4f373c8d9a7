#pragma once
// Pixel checks on the screen for the dialog tests.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "ui/panel.h"

namespace efield {

// The pixels of r, both corners included, row by row.
inline std::vector<uint8_t> pixelsOf(const Rect& r) {
  std::vector<uint8_t> pixels;
  for (int y = r.y1; y <= r.y2; ++y) {
    for (int x = r.x1; x <= r.x2; ++x) pixels.push_back(static_cast<uint8_t>(getpixel(x, y)));
  }
  return pixels;
}

// The colours found in r, both corners included.
inline std::set<int> colorsIn(const Rect& r) {
  std::set<int> colors;
  for (uint8_t pixel : pixelsOf(r)) colors.insert(pixel);
  return colors;
}

// The inside of r without its outline.
inline Rect insideOf(const Rect& r) { return Rect{r.x1 + 1, r.y1 + 1, r.x2 - 1, r.y2 - 1}; }

// Whether the outline of r has colour everywhere.
inline bool outlinedIn(const Rect& r, int color) {
  const std::set<int> only{color};
  return colorsIn({r.x1, r.y1, r.x2, r.y1}) == only && colorsIn({r.x1, r.y2, r.x2, r.y2}) == only &&
         colorsIn({r.x1, r.y1, r.x1, r.y2}) == only && colorsIn({r.x2, r.y1, r.x2, r.y2}) == only;
}

// Whether field (a rectangle with its outline) shows exactly text at (x, y) in colour 0 on
// `paper` inside its outline: the inside is compared with a fresh drawing of that text.
inline bool showsText(const Rect& field, int paper, int x, int y, const std::string& text) {
  const Rect inside = insideOf(field);
  const Surface saved = surface;
  const std::vector<uint8_t> shown = pixelsOf(inside);
  setfillstyle(1, paper);
  bar(inside.x1, inside.y1, inside.x2, inside.y2);
  setcolor(0);
  outtextxy(x, y, text);
  const bool same = pixelsOf(inside) == shown;
  surface = saved;
  return same;
}

}  // namespace efield
