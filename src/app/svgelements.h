#pragma once
// The elements an SVG picture of the screen is made of, in the screen's pixels and
// colours: the screen's picture (app/svgpicture) and the views over it (app/views) write
// them alike.
#include <string>
#include <vector>

namespace efield {

// The colour of palette index c as SVG writes it.
std::string colorOf(int c);

// A number with at most two decimals.
std::string numberOf(double value);

// A rectangle of whole pixels.
std::string areaElement(int x, int y, int width, int height, int color);

// A straight line through the centres of its end pixels.
std::string lineElement(double x1, double y1, double x2, double y2, int color);

// The picture's areas of one colour from the pixels that pick has (a colour, or -1 for
// none): runs of a row, merged with the same run of the rows below.
template <typename Pick>
std::string areasOf(int top, int bottom, int width, Pick pick) {
  struct Run {
    int x1, x2, color, y, height;
  };
  std::string out;
  std::vector<Run> open;
  for (int y = top; y <= bottom; ++y) {
    std::vector<Run> row;
    for (int x = 0; x < width;) {
      const int color = pick(x, y);
      int end = x + 1;
      while (end < width && pick(end, y) == color) ++end;
      if (color >= 0) row.push_back(Run{x, end, color, y, 1});
      x = end;
    }
    std::vector<Run> next;
    for (Run& run : row) {
      bool merged = false;
      for (Run& above : open)
        if (above.x1 == run.x1 && above.x2 == run.x2 && above.color == run.color && above.y + above.height == y) {
          ++above.height;
          next.push_back(above);
          above.height = 0;
          merged = true;
          break;
        }
      if (!merged) next.push_back(run);
    }
    for (const Run& above : open)
      if (above.height > 0) out += areaElement(above.x1, above.y, above.x2 - above.x1, above.height, above.color);
    open = next;
  }
  for (const Run& run : open) out += areaElement(run.x1, run.y, run.x2 - run.x1, run.height, run.color);
  return out;
}

}  // namespace efield
