// Pixel tests of the drawing operations on a fresh surface.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/display.h"
#include "platform/fonts.h"
#include "platform/graphics.h"

namespace efield {

namespace {

using Pixel = std::pair<int, int>;  // x, y
using PixelSet = std::set<Pixel>;

// The pixels of the surface that are not black.
PixelSet litPixels() {
  PixelSet lit;
  // Rows come first in the surface's array but x comes first in a Pixel, so the indices swap on
  // insertion. Anything drawn in colour 0 stays invisible here; tests that draw in black have to
  // count colours instead.
  for (int y = 0; y < screenHeight; ++y)
    for (int x = 0; x < screenWidth; ++x)
      if (surface.pixels[y][x] != 0) lit.insert({x, y});
  return lit;
}

// The pixels of the surface that have the given colour.
int countColor(int color) {
  int count = 0;
  for (int y = 0; y < screenHeight; ++y)
    for (int x = 0; x < screenWidth; ++x) count += surface.pixels[y][x] == color;
  return count;
}

// The pixels of a line drawn alone on a black screen.
PixelSet pixelsOfLine(int x1, int y1, int x2, int y2) {
  // Starting over wipes earlier drawing and returns colour and thickness to their defaults, so the
  // result depends on the four coordinates alone. A caller that wants its own style has to set it
  // again after using this helper.
  initgraph();
  line(x1, y1, x2, y2);
  return litPixels();
}

// The pixels of set moved by (dx, dy), keeping those that land on the screen.
PixelSet shifted(const PixelSet& pixels, int dx, int dy) {
  PixelSet moved;
  for (const auto& [x, y] : pixels)
    if (x + dx >= 0 && x + dx < screenWidth && y + dy >= 0 && y + dy < screenHeight) moved.insert({x + dx, y + dy});
  return moved;
}

class Graphics : public ::testing::Test {
 protected:
  void SetUp() override { initgraph(); }
};

struct LineCase {
  const char* name;
  int x1, y1, x2, y2;
  PixelSet expected;
};

TEST_F(Graphics, LinesDrawTheirPixelsInEitherDirection) {
  const LineCase cases[] = {
      {"point", 7, 9, 7, 9, {{7, 9}}},
      {"horizontal", 2, 3, 6, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
      {"vertical", 4, 1, 4, 4, {{4, 1}, {4, 2}, {4, 3}, {4, 4}}},
      {"diagonal", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {"antidiagonal", 10, 0, 7, 3, {{10, 0}, {9, 1}, {8, 2}, {7, 3}}},
      // Half-way steps round towards the left end.
      {"flat with ties", 0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
      {"flat falling", 0, 4, 4, 2, {{0, 4}, {1, 4}, {2, 3}, {3, 3}, {4, 2}}},
      {"steep", 0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
      {"steep leaning left", 5, 10, 3, 14, {{5, 10}, {5, 11}, {4, 12}, {4, 13}, {3, 14}}},
  };
  for (const auto& c : cases) {
    // Comparing sets ignores the drawing order but catches a missing or an extra pixel. Of the
    // ties, 0,0 to 4,2 passes y = 0.5 at x = 1 and y = 1.5 at x = 3, which become 0 and 1.
    EXPECT_EQ(pixelsOfLine(c.x1, c.y1, c.x2, c.y2), c.expected) << c.name;
    // Swapping the ends must give the same pixels, so a tie can't be settled by the direction of
    // travel.
    EXPECT_EQ(pixelsOfLine(c.x2, c.y2, c.x1, c.y1), c.expected) << c.name << " reversed";
  }
}

TEST_F(Graphics, LongLinesStayWithinHalfAPixelAndKeepBothEnds) {
  const int lines[][4] = {{3, 7, 600, 250}, {600, 250, 3, 7}, {20, 470, 35, 2}, {639, 0, 0, 479}, {100, 100, 613, 101}};
  for (const auto& l : lines) {
    const PixelSet pixels = pixelsOfLine(l[0], l[1], l[2], l[3]);
    const int64_t dx = l[2] - l[0], dy = l[3] - l[1];
    const bool steep = std::abs(dy) > std::abs(dx);
    EXPECT_EQ(static_cast<int64_t>(pixels.size()), (steep ? std::abs(dy) : std::abs(dx)) + 1);
    EXPECT_TRUE(pixels.count({l[0], l[1]}) && pixels.count({l[2], l[3]}));
    std::set<int> majors;
    for (const auto& [x, y] : pixels) {
      majors.insert(steep ? y : x);
      // Distance from the ideal line along the minor axis, scaled by 2·major span.
      const int64_t across = 2 * (dx * (y - l[1]) - dy * (x - l[0]));
      // The value is twice the cross product of the line's direction and the pixel's offset, so
      // half a pixel equals the major span and no division is needed. For 100,100 to 613,101 the
      // pixel 356,100 gives -512, within 513, whereas 357,100 would give -514 and fail; the row
      // has to change there.
      EXPECT_LE(std::abs(across), steep ? std::abs(dy) : std::abs(dx)) << x << "," << y;
    }
    EXPECT_EQ(majors.size(), pixels.size()) << "one pixel per step along the major axis";
  }
}

TEST_F(Graphics, ClippedLinesKeepThePixelsOfTheWholeLine) {
  // Each line crosses one or more edges; moved by (dx, dy) it lies on the screen whole,
  // and its visible part must be the moved-back part of that whole line.
  const int cases[][6] = {
      {-50, 10, 100, 60, 200, 0},     // left edge
      {600, 30, 700, 90, -200, 0},    // right edge
      {30, -40, 90, 100, 0, 100},     // top edge, steep
      {300, 450, 320, 530, 0, -200},  // bottom edge, steep
      {-20, -30, 60, 50, 100, 100},   // corner
      {-7, 470, 25, 500, 50, -100},   // left and bottom edges
  };
  for (const auto& c : cases) {
    const PixelSet whole = pixelsOfLine(c[0] + c[4], c[1] + c[5], c[2] + c[4], c[3] + c[5]);
    // The moved line can serve as the reference only if nothing of it was clipped, so its full
    // length is asserted first: 151 pixels in the first case.
    ASSERT_EQ(static_cast<int>(whole.size()), std::max(std::abs(c[2] - c[0]), std::abs(c[3] - c[1])) + 1);
    // Clipping may only drop pixels, not shift them. Restarting the line from a rounded point on
    // the screen edge could change its slope a little and fail here.
    EXPECT_EQ(pixelsOfLine(c[0], c[1], c[2], c[3]), shifted(whole, -c[4], -c[5]))
        << c[0] << "," << c[1] << " to " << c[2] << "," << c[3];
  }
}

TEST_F(Graphics, LinesFarOutsideAreClippedWithoutOverflow) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
    int expectedCount;
  };
  // The shorter side limits the diagonal: it meets 480 rows before it runs out of 640 columns. The
  // corner case has a bounding box that covers the screen, yet at x = 0 it is still at about y =
  // -11, so nothing shows. Between INT_MIN and INT_MAX the difference itself doesn't fit an int.
  const Case cases[] = {
      {"row across", -100000, 240, 100000, 240, screenWidth},
      {"column across", 17, -100000, 17, 100000, screenHeight},
      {"diagonal across", -100000, -100000, 100000, 100000, screenHeight},
      {"shallow across", -100000, 0, 100000, 479, screenWidth},
      {"above", -100000, -5, 100000, -5, 0},
      {"right of", 700, 0, 800, 479, 0},
      {"passing a corner", -100000, 99000, 1000, -1001, 0},
      {"widest row", INT_MIN, 100, INT_MAX, 100, screenWidth},
      {"widest diagonal", INT_MIN, INT_MIN, INT_MAX, INT_MAX, screenHeight},
      {"widest outside", INT_MIN, INT_MAX, INT_MAX, INT_MAX, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(static_cast<int>(pixelsOfLine(c.x1, c.y1, c.x2, c.y2).size()), c.expectedCount) << c.name;
  EXPECT_EQ(pixelsOfLine(-100000, -100000, 100000, 100000), pixelsOfLine(0, 0, 479, 479));
  // The line climbs 479 rows over 200000 columns, so it passes x = 0 at exactly 239.5 and x = 639
  // at about 241.03; that gives the rows 239 to 241.
  const PixelSet shallow = pixelsOfLine(-100000, 0, 100000, 479);
  for (const auto& [x, y] : shallow) EXPECT_TRUE(y >= 239 && y <= 241) << x << "," << y;
  EXPECT_TRUE(shallow.count({0, 239})) << "the exact half at x = 0 rounds towards the left end";
}

TEST_F(Graphics, ThickLinesAddTheNeighbouringParallels) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
    // A line at 45 degrees counts as flat, with its neighbours above and below. The steeper cases
    // have theirs left and right.
    int dx, dy;  // where the two neighbours lie
  };
  const Case cases[] = {
      {"flat", 10, 10, 20, 13, 0, 1},
      {"horizontal", 5, 5, 8, 5, 0, 1},
      {"diagonal", 30, 30, 36, 36, 0, 1},
      {"steep", 205, 117, 208, 109, 1, 0},
      {"vertical", 50, 5, 50, 9, 1, 0},
  };
  for (const auto& c : cases) {
    // The reference is built from three thin lines before the thick one is drawn, because
    // pixelsOfLine clears the screen each time. Where parallels overlap, the set keeps a shared
    // pixel once.
    PixelSet expected = pixelsOfLine(c.x1, c.y1, c.x2, c.y2);
    expected.merge(pixelsOfLine(c.x1 - c.dx, c.y1 - c.dy, c.x2 - c.dx, c.y2 - c.dy));
    expected.merge(pixelsOfLine(c.x1 + c.dx, c.y1 + c.dy, c.x2 + c.dx, c.y2 + c.dy));
    initgraph();
    setlinestyle(0, 0, 3);
    line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(litPixels(), expected) << c.name;
  }
  initgraph();
  setlinestyle(0, 0, 3);
  line(5, 5, 8, 5);
  EXPECT_EQ(litPixels().size(), 12u);
  initgraph();
  setlinestyle(0, 0, 3);
  line(0, 0, 10, 0);
  EXPECT_EQ(litPixels().size(), 22u) << "the row above the screen is clipped";
  for (const int thickness : {1, 2}) {
    initgraph();
    // Going through 3 first shows that the later call replaces the thickness; 1 and 2 both give
    // the plain row of four pixels.
    setlinestyle(0, 0, 3);
    setlinestyle(0, 0, thickness);
    line(5, 5, 8, 5);
    EXPECT_EQ(litPixels().size(), 4u) << "thickness " << thickness;
  }
}

TEST_F(Graphics, RectangleIsTheOutlineWithAnyCornerOrder) {
  PixelSet outline;
  for (int x = 2; x <= 6; ++x) outline.insert({{x, 3}, {x, 8}});
  for (int y = 3; y <= 8; ++y) outline.insert({{2, y}, {6, y}});
  const int corners[][4] = {{2, 3, 6, 8}, {6, 8, 2, 3}, {6, 3, 2, 8}, {2, 8, 6, 3}};
  for (const auto& c : corners) {
    initgraph();
    rectangle(c[0], c[1], c[2], c[3]);
    EXPECT_EQ(litPixels(), outline) << c[0] << "," << c[1] << " " << c[2] << "," << c[3];
  }
  initgraph();
  setlinestyle(0, 0, 3);
  rectangle(10, 10, 20, 30);
  for (const int y : {9, 10, 11, 29, 30, 31}) EXPECT_EQ(getpixel(15, y), 15) << "side row " << y;
  for (const int x : {9, 10, 11, 19, 20, 21}) EXPECT_EQ(getpixel(x, 20), 15) << "side column " << x;
  EXPECT_EQ(getpixel(15, 20), 0);
}

TEST_F(Graphics, BarFillsBothCornersInAnyOrder) {
  const int corners[][4] = {{2, 3, 5, 7}, {5, 7, 2, 3}, {5, 3, 2, 7}, {2, 7, 5, 3}};
  for (const auto& c : corners) {
    initgraph();
    // The drawing colour differs from the fill colour, so a bar outlined in the drawing colour
    // would miss the count of 20. Both corners belong to the bar: columns 2 to 5 and rows 3 to 7.
    setcolor(2);
    setfillstyle(1, 9);
    bar(c[0], c[1], c[2], c[3]);
    EXPECT_EQ(countColor(9), 4 * 5);
    EXPECT_EQ(getpixel(2, 3), 9);
    EXPECT_EQ(getpixel(5, 7), 9);
    EXPECT_EQ(getpixel(6, 7), 0);
    EXPECT_EQ(getpixel(5, 8), 0);
  }
  struct Clipped {
    int x1, y1, x2, y2;
    int expectedCount;
  };
  // Clipping keeps the overlap with the screen, ends included: -10 to 3 leaves columns 0 to 3 and
  // -10 to 2 leaves rows 0 to 2, so 12 pixels. The width of the last bar doesn't fit an int.
  const Clipped clipped[] = {
      {-10, -10, 3, 2, 4 * 3},
      {630, 470, 700, 900, 10 * 10},
      {-5, -5, -1, 100, 0},
      {0, 480, 639, 500, 0},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, screenWidth * screenHeight},
  };
  for (const auto& c : clipped) {
    initgraph();
    setfillstyle(1, 4);
    bar(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(countColor(4), c.expectedCount) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

TEST_F(Graphics, CirclesAreMidpointRingsOfSquarePixels) {
  struct Case {
    int radius;
    std::vector<Pixel> octant;  // points with 0 <= dy <= dx; the rest follow by symmetry
  };
  const Case cases[] = {
      {0, {{0, 0}}},
      {1, {{1, 0}}},
      {2, {{2, 0}, {2, 1}}},
      {4, {{4, 0}, {4, 1}, {3, 2}, {3, 3}}},
  };
  for (const auto& c : cases) {
    PixelSet expected;
    // Flipping the signs and swapping the offsets turns a point into up to eight. Points on an
    // axis or a diagonal coincide with some of their mirror images and the set drops the repeats:
    // radius 4 gives 4 + 8 + 8 + 4 = 24 pixels.
    for (const auto& [a, b] : c.octant)
      for (const int sx : {-1, 1})
        for (const int sy : {-1, 1}) expected.insert({{100 + sx * a, 50 + sy * b}, {100 + sx * b, 50 + sy * a}});
    initgraph();
    circle(100, 50, c.radius);
    EXPECT_EQ(litPixels(), expected) << "radius " << c.radius;
  }
  initgraph();
  circle(0, 0, 4);
  EXPECT_EQ(litPixels(), (PixelSet{{4, 0}, {0, 4}, {4, 1}, {1, 4}, {3, 2}, {2, 3}, {3, 3}}));
  // The last circle reaches down to y = -100000 + 99999 = -1, one row short of the screen. A
  // negative radius draws nothing.
  const int offScreen[][3] = {{-10, 240, 5}, {700, 240, 50}, {320, 240, -1}, {320, -100000, 99999}};
  for (const auto& far : offScreen) {
    initgraph();
    circle(far[0], far[1], far[2]);
    EXPECT_TRUE(litPixels().empty()) << far[0] << "," << far[1] << " r " << far[2];
  }
}

// Draw the outline of a box in the border colour 10.
void drawBorderBox(int x1, int y1, int x2, int y2) {
  // The colour stays at 10 after the call, which the winding channel test relies on when it draws
  // its walls.
  setcolor(10);
  rectangle(x1, y1, x2, y2);
}

TEST_F(Graphics, FloodFillFillsEveryPixelInsideTheBorder) {
  setfillstyle(1, 1);
  drawBorderBox(10, 10, 60, 40);
  putpixel(20, 20, 4);  // other colours inside are filled over
  // A wall of the fill colour across the box must not stop the fill.
  for (int y = 11; y < 40; ++y) putpixel(35, y, 1);
  putpixel(100, 100, 4);  // outside the box
  floodfill(15, 15, 10);
  // Inside the outline lie columns 11 to 59 and rows 11 to 39, 1421 pixels; the wall is counted
  // too, as it already has the fill colour.
  EXPECT_EQ(countColor(1), 49 * 29);
  for (const auto& p : std::vector<Pixel>{{11, 11}, {59, 39}, {20, 20}, {50, 30}}) EXPECT_EQ(getpixel(p.first, p.second), 1);
  EXPECT_EQ(countColor(10), 2 * 51 + 2 * 29);
  EXPECT_EQ(getpixel(100, 100), 4);
  EXPECT_EQ(getpixel(9, 9), 0);
}

TEST_F(Graphics, FloodFillSkipsHolesAndLeaksThroughGaps) {
  // A ring around a closed inner box: the hole stays as it is.
  setfillstyle(1, 14);
  drawBorderBox(10, 10, 50, 50);
  drawBorderBox(20, 20, 30, 30);
  floodfill(12, 12, 10);
  // The ring is the 39 by 39 inside less the whole inner box, whose outline belongs to the 11 by
  // 11 pixels taken away.
  EXPECT_EQ(countColor(14), 39 * 39 - 11 * 11);
  EXPECT_EQ(getpixel(25, 25), 0);
  // A one-pixel gap in the outline lets the fill out to the whole screen.
  initgraph();
  setfillstyle(1, 14);
  drawBorderBox(10, 10, 50, 50);
  putpixel(50, 30, 0);
  floodfill(12, 12, 10);
  // The outline of a 41 by 41 box has 160 pixels. Opening one leaves 159 as border, and the gap
  // itself gets filled with everything else.
  EXPECT_EQ(countColor(14), screenWidth * screenHeight - (4 * 40 - 1));
  // A diagonal line of the border colour closes a 4-connected region.
  initgraph();
  setcolor(10);
  line(0, 0, 479, 479);
  setfillstyle(1, 5);
  floodfill(100, 50, 10);
  EXPECT_EQ(getpixel(50, 100), 0);
  EXPECT_EQ(getpixel(479, 0), 5);
  // The seed lies right of the diagonal, so 480 border pixels and the 114960 below them stay
  // unfilled. A fill that also stepped diagonally would slip between the border pixels, which
  // touch only at their corners.
  EXPECT_EQ(countColor(5), screenWidth * screenHeight - 480 - 480 * 479 / 2);
}

TEST_F(Graphics, FloodFillFollowsWindingChannels) {
  // A serpentine channel: walls hang alternately from the top and stand on the bottom.
  drawBorderBox(10, 10, 70, 60);
  // Walls at 20, 40 and 60 leave rows 51 to 59 open, those at 30 and 50 rows 11 to 19, so the fill
  // has to go up one channel and down the next to reach the last.
  for (int x = 20; x < 70; x += 10) {
    if (x % 20 == 0)
      line(x, 10, x, 50);
    else
      line(x, 20, x, 60);
  }
  setfillstyle(1, 3);
  floodfill(15, 55, 10);
  for (int y = 11; y < 60; ++y)
    for (int x = 11; x < 70; ++x)
      if (getpixel(x, y) != 10) {
        ASSERT_EQ(getpixel(x, y), 3) << x << "," << y;
      }
  EXPECT_EQ(getpixel(5, 5), 0);
}

TEST_F(Graphics, FloodFillDoesNothingFromTheBorderOrOffTheScreen) {
  drawBorderBox(10, 10, 60, 40);
  setfillstyle(1, 2);
  for (const auto& seed : std::vector<Pixel>{{10, 20}, {-1, 20}, {640, 20}, {20, 480}, {20, -5}}) {
    floodfill(seed.first, seed.second, 10);
    EXPECT_EQ(countColor(2), 0) << seed.first << "," << seed.second;
  }
  // Filling with the border colour itself still ends and covers the inside.
  setfillstyle(1, 10);
  floodfill(20, 20, 10);
  EXPECT_EQ(countColor(10), 51 * 31);
  // Filling a black screen black ends as well.
  initgraph();
  setfillstyle(1, 0);
  // A painted pixel looks like an unpainted one here, so colour alone can't tell the fill where it
  // has already been. No pixel has the border colour, so the whole screen is open to it.
  floodfill(320, 240, 10);
  EXPECT_EQ(countColor(0), screenWidth * screenHeight);
}

// Check that the 8 × 8 glyph of code stands at (left, top) in colour over background,
// for the part of its cell on the screen.
void expectGlyph(uint8_t code, int left, int top, int color, int background) {
  for (int row = 0; row < 8; ++row)
    for (int column = 0; column < 8; ++column) {
      const int x = left + column, y = top + row;
      if (x < 0 || x >= screenWidth || y < 0 || y >= screenHeight) continue;
      // The top bit of a row byte is its leftmost pixel: column 0 tests 0x80, column 7 tests 0x01.
      const bool set = font8x8[code][row] & (0x80 >> column);
      ASSERT_EQ(getpixel(x, y), set ? color : background) << "code " << int(code) << " at " << x << "," << y;
    }
}

TEST_F(Graphics, TextSetsOnlyTheGlyphBits) {
  setfillstyle(1, 3);
  bar(0, 0, 639, 479);
  setcolor(14);
  const std::string text = "A" + "Выход"_cp866;
  outtextxy(10, 20, text);
  for (size_t i = 0; i < text.size(); ++i) expectGlyph(static_cast<uint8_t>(text[i]), 10 + 8 * static_cast<int>(i), 20, 14, 3);
  int glyphBits = 0;
  for (const char code : text)
    for (const uint8_t bits : font8x8[static_cast<uint8_t>(code)]) glyphBits += __builtin_popcount(bits);
  EXPECT_EQ(countColor(14), glyphBits) << "nothing drawn beside the glyphs";
}

TEST_F(Graphics, TextTrianglesOfCodes30And31) {
  setfillstyle(1, 15);
  bar(0, 0, 639, 479);
  setcolor(0);
  outtextxy(366, 132, "\x1e");
  outtextxy(366, 142, "\x1f");
  expectGlyph(30, 366, 132, 0, 15);
  expectGlyph(31, 366, 142, 0, 15);
  // The upward triangle widens downwards, the downward one narrows.
  auto widths = [](int top) {
    std::vector<int> counts;
    for (int y = top; y < top + 8; ++y) {
      int count = 0;
      for (int x = 366; x < 374; ++x) count += getpixel(x, y) == 0;
      if (count > 0) counts.push_back(count);
    }
    return counts;
  };
  const std::vector<int> up = widths(132), down = widths(142);
  ASSERT_GE(up.size(), 3u);
  EXPECT_TRUE(std::is_sorted(up.begin(), up.end())) << "code 30";
  EXPECT_LT(up.front(), up.back());
  EXPECT_EQ(std::vector<int>(down.rbegin(), down.rend()), up) << "code 31 is code 30 upside down";
}

TEST_F(Graphics, TextIsClippedPixelByPixel) {
  setcolor(12);
  const std::string block = "\xdb\xdb";  // two full blocks
  // Two blocks cover 16 by 8 pixels. Starting at -3,-2 leaves 13 by 6, and at 636,476 only 4 by 4.
  // From INT_MAX, adding a glyph offset in int would overflow.
  const struct {
    int x, y;
    int expectedCount;
  } cases[] = {
      {-3, -2, 13 * 6}, {636, 476, 4 * 4}, {-16, 100, 0}, {640, 100, 0}, {100, 480, 0}, {100, -8, 0},
      {INT_MAX, 0, 0},  {INT_MIN, 0, 0},  {0, INT_MIN, 0}, {0, INT_MAX, 0},
  };
  for (const auto& c : cases) {
    initgraph();
    setcolor(12);
    outtextxy(c.x, c.y, block);
    EXPECT_EQ(countColor(12), c.expectedCount) << c.x << "," << c.y;
  }
  initgraph();
  setcolor(12);
  outtextxy(600, 0, std::string(100, '\xdb'));
  EXPECT_EQ(countColor(12), 40 * 8) << "a long text ends at the right edge";
}

TEST_F(Graphics, InitgraphStartsAFreshScreen) {
  setcolor(4);
  setfillstyle(1, 2);
  setlinestyle(0, 0, 3);
  bar(0, 0, 100, 100);
  videoMode = VideoMode::text;
  initgraph();
  EXPECT_EQ(videoMode, VideoMode::graphics);
  EXPECT_EQ(countColor(0), screenWidth * screenHeight);
  EXPECT_EQ(getcolor(), 15);
  EXPECT_EQ(surface.fillColor, 15);
  EXPECT_EQ(surface.thickness, 1);
}

TEST_F(Graphics, PixelsOffTheScreenReadBlackAndIgnoreWrites) {
  for (const auto& p : std::vector<Pixel>{{-1, 0}, {640, 0}, {0, -1}, {0, 480}, {INT_MIN, INT_MAX}}) {
    putpixel(p.first, p.second, 9);
    EXPECT_EQ(getpixel(p.first, p.second), 0);
  }
  // In a row-by-row array the place after x = 639 belongs to the next row, so an unchecked write
  // at 640,0 would show up there. Counting the whole screen finds it wherever it lands.
  EXPECT_EQ(countColor(9), 0);
  putpixel(639, 479, 9);
  EXPECT_EQ(getpixel(639, 479), 9);
}

}  // namespace

}  // namespace efield
