#include "app/svgelements.h"

#include <cstdio>

#include "platform/display.h"

namespace efield {

// The colour of palette index c as SVG writes it.
std::string colorOf(int c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", frameRgb[size_t(c & 0xFF)]);
  return text;
}

// A number with at most two decimals.
std::string numberOf(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string shown = text;
  while (shown.back() == '0') shown.pop_back();
  if (shown.back() == '.') shown.pop_back();
  return shown;
}

// A rectangle of whole pixels.
std::string areaElement(int x, int y, int width, int height, int color) {
  return "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(width) +
         "\" height=\"" + std::to_string(height) + "\" fill=\"" + colorOf(color) + "\"/>\n";
}

// A straight line through the centres of its end pixels.
std::string lineElement(double x1, double y1, double x2, double y2, int color) {
  return "<line x1=\"" + numberOf(x1 + 0.5) + "\" y1=\"" + numberOf(y1 + 0.5) + "\" x2=\"" + numberOf(x2 + 0.5) +
         "\" y2=\"" + numberOf(y2 + 0.5) + "\" stroke=\"" + colorOf(color) + "\"/>\n";
}

}  // namespace efield
