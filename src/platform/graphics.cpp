// The graphics surface and its drawing operations. Each public operation clips its
// figure to the screen once, at its entry; the writers below it take clipped input.
#include "platform/graphics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/screen.h"
#include "platform/fonts.h"

namespace efield {

Surface surface;

const uint32_t paletteRgb[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

// Line end points are pulled in to this distance from the origin, so that the stepping
// arithmetic below stays inside 64 bits; no picture reaches that far.
constexpr int64_t coordinateLimit = int64_t{1} << 29;

// A thin line as Bresenham steps it: one pixel per step along the major axis, from the
// end with the smaller major coordinate, the minor coordinate offset at step i by
// i · minorSpan / majorSpan rounded to the nearest integer, halves downwards.
struct LineSteps {
  bool steep;                     // major axis is y (more rows than columns)
  int64_t major0, minor0;         // first pixel: major and minor coordinate
  int64_t majorSpan, minorSpan;   // extent along both axes, majorSpan >= minorSpan >= 0
  int minorDirection;             // +1 or -1: the way the minor coordinate goes
};

// Whether (x, y) lies on the screen.
bool onScreen(int64_t x, int64_t y) { return x >= 0 && x < screenWidth && y >= 0 && y < screenHeight; }

// A colour argument as a palette index.
uint8_t paletteIndex(int color) { return static_cast<uint8_t>(color & 15); }

// Set the pixels x1 to x2 of row y; the span lies on the screen.
void fillSpan(int y, int x1, int x2, uint8_t color) {
  std::memset(&surface.pixels[y][x1], color, static_cast<size_t>(x2 - x1 + 1));
}

// The steps of the line from (x1, y1) to (x2, y2).
LineSteps stepsOfLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  int64_t ax = std::clamp(x1, -coordinateLimit, coordinateLimit), ay = std::clamp(y1, -coordinateLimit, coordinateLimit);
  int64_t bx = std::clamp(x2, -coordinateLimit, coordinateLimit), by = std::clamp(y2, -coordinateLimit, coordinateLimit);
  LineSteps steps;
  steps.steep = std::abs(by - ay) > std::abs(bx - ax);
  if (steps.steep) {
    std::swap(ax, ay);
    std::swap(bx, by);
  }
  if (ax > bx) {
    std::swap(ax, bx);
    std::swap(ay, by);
  }
  steps.major0 = ax;
  steps.minor0 = ay;
  steps.majorSpan = bx - ax;
  steps.minorSpan = std::abs(by - ay);
  steps.minorDirection = by < ay ? -1 : 1;
  return steps;
}

// The first step whose minor offset is at least offset; majorSpan + 1 when none is.
int64_t firstStepReaching(const LineSteps& steps, int64_t offset) {
  if (offset <= 0) return 0;
  if (offset > steps.minorSpan) return steps.majorSpan + 1;
  // The offset at step i is at least k exactly when 2·i·minorSpan >= (2k - 1)·majorSpan + 1.
  const int64_t needed = (2 * offset - 1) * steps.majorSpan + 1;
  return (needed + 2 * steps.minorSpan - 1) / (2 * steps.minorSpan);
}

// Draw the pixels of a thin line that fall on the screen.
void drawThinLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t color) {
  const LineSteps steps = stepsOfLine(x1, y1, x2, y2);
  const int64_t majorLast = (steps.steep ? screenHeight : screenWidth) - 1;
  const int64_t minorLast = (steps.steep ? screenWidth : screenHeight) - 1;
  // Clip: the steps on the screen along the major axis, then those whose minor offset is.
  const int64_t lowOffset = steps.minorDirection > 0 ? -steps.minor0 : steps.minor0 - minorLast;
  const int64_t highOffset = steps.minorDirection > 0 ? minorLast - steps.minor0 : steps.minor0;
  const int64_t first = std::max({int64_t{0}, -steps.major0, firstStepReaching(steps, lowOffset)});
  const int64_t last = std::min({steps.majorSpan, majorLast - steps.major0,
                                 firstStepReaching(steps, highOffset + 1) - 1});
  if (first > last) return;
  const int64_t twiceMajor = 2 * steps.majorSpan, twiceMinor = 2 * steps.minorSpan;
  int64_t offset = 0, remainder = 0;  // minor offset at the current step and its rounding remainder
  if (steps.majorSpan > 0) {
    const int64_t numerator = first * twiceMinor + steps.majorSpan - 1;
    offset = numerator / twiceMajor;
    remainder = numerator % twiceMajor;
  }
  for (int64_t step = first; step <= last; ++step) {
    const int major = static_cast<int>(steps.major0 + step);
    const int minor = static_cast<int>(steps.minor0 + steps.minorDirection * offset);
    if (steps.steep)
      surface.pixels[major][minor] = color;
    else
      surface.pixels[minor][major] = color;
    remainder += twiceMinor;
    if (remainder >= twiceMajor) {
      remainder -= twiceMajor;
      ++offset;
    }
  }
}

// Set the pixel (x, y) if it lies on the screen.
void plotClipped(int64_t x, int64_t y, uint8_t color) {
  if (onScreen(x, y)) surface.pixels[y][x] = color;
}

// Draw the 8 × 8 glyph of code with its top-left corner at (left, top), clipped to the screen.
void drawGlyph(int64_t left, int64_t top, uint8_t code, uint8_t color) {
  const int64_t firstColumn = std::max<int64_t>(0, -left), lastColumn = std::min<int64_t>(7, screenWidth - 1 - left);
  const int64_t firstRow = std::max<int64_t>(0, -top), lastRow = std::min<int64_t>(7, screenHeight - 1 - top);
  for (int64_t row = firstRow; row <= lastRow; ++row) {
    const uint8_t bits = font8x8[code][row];
    for (int64_t column = firstColumn; column <= lastColumn; ++column)
      if (bits & (0x80 >> column)) surface.pixels[top + row][left + column] = color;
  }
}

// A running flood fill: the pixels it has filled, and its seeds still to visit.
struct FloodFill {
  explicit FloodFill(uint8_t border) : border(border), filled(size_t{screenWidth} * screenHeight) {}

  uint8_t border;               // the colour that bounds the fill
  std::vector<uint8_t> filled;  // by row, then column
  std::vector<int> seeds;       // pairs of x, y

  // Whether the fill may still fill (x, y) of the screen: not filled yet, not the border.
  bool fillable(int x, int y) const { return !filled[size_t(y) * screenWidth + x] && surface.pixels[y][x] != border; }

  // Queue one seed for every run of fillable pixels in row y between x1 and x2.
  void queueRuns(int y, int x1, int x2) {
    bool inRun = false;
    for (int x = x1; x <= x2; ++x) {
      const bool open = fillable(x, y);
      if (open && !inRun) seeds.insert(seeds.end(), {x, y});
      inRun = open;
    }
  }
};

}  // namespace

void initgraph() {
  videoMode = VideoMode::graphics;
  std::memset(surface.pixels, 0, sizeof surface.pixels);
  surface.color = 15;
  surface.fillColor = 15;
  surface.thickness = 1;
}

void setcolor(int color) { surface.color = paletteIndex(color); }

int getcolor() { return surface.color; }

void setfillstyle(int, int color) { surface.fillColor = paletteIndex(color); }

void setlinestyle(int, unsigned, int thickness) { surface.thickness = thickness == 3 ? 3 : 1; }

void bar(int x1, int y1, int x2, int y2) {
  const int left = std::max(std::min(x1, x2), 0), right = std::min(std::max(x1, x2), screenWidth - 1);
  const int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), screenHeight - 1);
  for (int y = top; y <= bottom && left <= right; ++y) fillSpan(y, left, right, paletteIndex(surface.fillColor));
}

void rectangle(int x1, int y1, int x2, int y2) {
  line(x1, y1, x2, y1);
  line(x2, y1, x2, y2);
  line(x2, y2, x1, y2);
  line(x1, y2, x1, y1);
}

void line(int x1, int y1, int x2, int y2) {
  const uint8_t color = paletteIndex(surface.color);
  drawThinLine(x1, y1, x2, y2, color);
  if (surface.thickness != 3) return;
  // A thick line adds its neighbours across the major axis: beside a steep line, above
  // and below a flat one.
  const bool steep = std::abs(int64_t{y2} - y1) > std::abs(int64_t{x2} - x1);
  for (int side = -1; side <= 1; side += 2) {
    if (steep)
      drawThinLine(int64_t{x1} + side, y1, int64_t{x2} + side, y2, color);
    else
      drawThinLine(x1, int64_t{y1} + side, x2, int64_t{y2} + side, color);
  }
}

void putpixel(int x, int y, int color) { plotClipped(x, y, paletteIndex(color)); }

int getpixel(int x, int y) { return onScreen(x, y) ? surface.pixels[y][x] : 0; }

void circle(int x, int y, int radius) {
  if (radius < 0) return;
  const int64_t cx = x, cy = y, r = radius;
  if (cx + r < 0 || cx - r >= screenWidth || cy + r < 0 || cy - r >= screenHeight) return;
  const uint8_t color = paletteIndex(surface.color);
  // Midpoint circle: one octant stepped from (r, 0), the others by symmetry.
  int64_t dx = r, dy = 0, decision = 1 - r;
  while (dy <= dx) {
    const int64_t octant[8][2] = {{dx, dy}, {dy, dx}, {-dy, dx}, {-dx, dy}, {-dx, -dy}, {-dy, -dx}, {dy, -dx}, {dx, -dy}};
    for (const auto& point : octant) plotClipped(cx + point[0], cy + point[1], color);
    ++dy;
    if (decision < 0) {
      decision += 2 * dy + 1;
    } else {
      --dx;
      decision += 2 * (dy - dx) + 1;
    }
  }
}

void floodfill(int x, int y, int border) {
  const uint8_t borderIndex = paletteIndex(border);
  if (!onScreen(x, y) || surface.pixels[y][x] == borderIndex) return;
  const uint8_t color = paletteIndex(surface.fillColor);
  FloodFill fill(borderIndex);
  fill.seeds.assign({x, y});
  while (!fill.seeds.empty()) {
    const int seedY = fill.seeds.back();
    fill.seeds.pop_back();
    const int seedX = fill.seeds.back();
    fill.seeds.pop_back();
    if (!fill.fillable(seedX, seedY)) continue;
    int left = seedX, right = seedX;
    while (left > 0 && fill.fillable(left - 1, seedY)) --left;
    while (right < screenWidth - 1 && fill.fillable(right + 1, seedY)) ++right;
    fillSpan(seedY, left, right, color);
    std::memset(&fill.filled[size_t(seedY) * screenWidth + left], 1, static_cast<size_t>(right - left + 1));
    if (seedY > 0) fill.queueRuns(seedY - 1, left, right);
    if (seedY < screenHeight - 1) fill.queueRuns(seedY + 1, left, right);
  }
}

void outtextxy(int x, int y, std::string_view text) {
  const uint8_t color = paletteIndex(surface.color);
  for (size_t i = 0; i < text.size(); ++i) {
    const int64_t left = x + 8 * static_cast<int64_t>(i);
    if (left >= screenWidth) break;
    if (left + 7 >= 0) drawGlyph(left, y, static_cast<uint8_t>(text[i]), color);
  }
}

}  // namespace efield
