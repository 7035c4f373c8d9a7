#pragma once
// The 640 × 480, 16-colour graphics screen and its drawing operations.
// Every public operation clips to the screen at its entry; coordinates are screen pixels,
// x to the right, y downwards. Colours are palette indices 0–15.
#include <cstdint>
#include <string_view>

#include "platform/screen.h"

namespace efield {

// The graphics surface and its drawing state.
struct Surface {
  uint8_t pixels[screenHeight][screenWidth] = {};  // colour index of every pixel, row by row
  int color = 15;                                  // colour of line, rectangle, circle, outtextxy
  int fillColor = 15;                              // solid fill colour of bar and floodfill
  int thickness = 1;                               // line thickness: 1, or 3 for thick lines
};
extern Surface surface;

// Switch the monitor to the 640 × 480 graphics mode: black screen, default drawing state.
void initgraph();
// Set the drawing colour.
void setcolor(int color);
// The drawing colour.
int getcolor();
// Set the fill to the solid pattern (1) in the given colour.
void setfillstyle(int pattern, int color);
// Set the line style; only the thickness (1 or 3) changes the drawing.
void setlinestyle(int style, unsigned pattern, int thickness);
// Fill the rectangle, both corners included, with the fill colour.
void bar(int x1, int y1, int x2, int y2);
// One-pixel outline of the rectangle in the drawing colour (thick with thickness 3).
void rectangle(int x1, int y1, int x2, int y2);
// Bresenham line in the drawing colour, both end points included.
void line(int x1, int y1, int x2, int y2);
// Set one pixel.
void putpixel(int x, int y, int color);
// Colour of one pixel; 0 outside the screen.
int getpixel(int x, int y);
// Midpoint circle outline of radius r in the drawing colour.
void circle(int x, int y, int radius);
// Fill the 4-connected region around (x, y) bounded by the border colour with the fill colour.
void floodfill(int x, int y, int border);
// Draw code page 866 text with the 8 × 8 font; only the set bits of the glyphs are drawn.
void outtextxy(int x, int y, std::string_view text);

// The standard 16-colour VGA palette as 0xRRGGBB.
extern const uint32_t paletteRgb[16];

}  // namespace efield
