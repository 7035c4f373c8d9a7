#include "app/svgpicture.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/svgelements.h"
#include "app/views.h"
#include "model/layout.h"
#include "model/state.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/views.h"
#include "ui/screen.h"

namespace efield {

namespace {

constexpr int glyphWidth = 8;  // px of a character of the screen's font

// The colour indices of a picture, row by row.
using Pixels = std::vector<uint8_t>;

// The text as XML character data.
std::string escapeXml(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    if (c == '&') escaped += "&amp;";
    else if (c == '<') escaped += "&lt;";
    else if (c == '>') escaped += "&gt;";
    else escaped += c;
  }
  return escaped;
}

// The number of characters of UTF-8 text.
int charactersOf(std::string_view text) {
  int count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// A text of the screen, its 8 × 8 cells starting at (x, y), in colour.
std::string textElement(int x, int y, std::string_view text, int color) {
  return "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y + 7) + "\" textLength=\"" +
         std::to_string(glyphWidth * charactersOf(text)) + "\" lengthAdjust=\"spacingAndGlyphs\" fill=\"" + colorOf(color) + "\">" + escapeXml(text) +
         "</text>\n";
}

// A one-pixel-wide rectangle outline through the pixels from (x1, y1) to (x2, y2).
std::string outlineElement(const Rect& r, int stroke, int fill) {
  return "<rect x=\"" + numberOf(r.x1 + 0.5) + "\" y=\"" + numberOf(r.y1 + 0.5) + "\" width=\"" +
         std::to_string(r.x2 - r.x1) + "\" height=\"" + std::to_string(r.y2 - r.y1) + "\" fill=\"" + colorOf(fill) +
         "\" stroke=\"" + colorOf(stroke) + "\"/>\n";
}

// The text of a charge's value as the screen shows it: as the work area's redraw writes
// it, right-aligned in two characters, or, until the next redraw, as the placement wrote
// it, without the leading blank of a positive one-digit value.
std::string valueTextOf(const Charge& charge) {
  const int value = static_cast<int>(std::nearbyint(charge.q * 10));
  char text[8];
  std::snprintf(text, sizeof text, "%2d", value);
  if (value < 1 || value > 9) return text;
  // The glyph's pixels in the marker's colour where each writes the digit (lines may cross either).
  const uint8_t* glyph = font8x8[uint8_t('0' + value)];
  const auto shownAt = [&](int left) {
    int shown = 0;
    for (int row = 0; row < 8; ++row)
      for (int column = 0; column < 8; ++column)
        shown += glyph[row] & (0x80 >> column) &&
                 getpixel(left + column, charge.y + chargeValueOffset + row) == markerColor(charge.q);
    return shown;
  };
  const int left = charge.x + chargeValueOffset;
  return shownAt(left) > shownAt(left + 8) ? std::to_string(value) : text;
}

// The screen as the program draws it with nothing but its menu, grid, markers and values:
// drawn into the surface and taken back out, the surface put back as it was.
void drawBareScreen(Pixels& bare, const std::vector<std::string>& values) {
  const auto kept = std::make_unique<Surface>(surface);  // on the heap: the page's stack is small
  paintMainScreen();
  for (int k = 1; k <= program.charges.chargeCount; ++k) {
    const Charge& charge = program.charges.slots[k];
    setcolor(markerColor(charge.q));
    drawChargeMarker(charge.x, charge.y);
    if (program.settings.hideChargeValue != chargeValuesHidden)
      outtextxy(charge.x + chargeValueOffset, charge.y + chargeValueOffset, values[k]);
  }
  bare.assign(&surface.pixels[0][0], &surface.pixels[0][0] + sizeof surface.pixels);
  surface = *kept;
}

// Chains of neighbouring pixels of one colour among those marked, as polylines through
// their centres; a pixel alone as a square.
std::string chainsOf(std::vector<int>& marked, int top) {
  std::string out;
  const auto colorAt = [&](int x, int y) {
    return x >= 0 && x < screenWidth && y >= top && y < screenHeight ? marked[size_t(y) * screenWidth + x] : -1;
  };
  static constexpr int steps[8][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
  // Walk on from the end of chain to a marked neighbour of its colour as long as there is one.
  const auto extend = [&](std::vector<std::pair<int, int>>& chain, int color) {
    for (;;) {
      const auto [x, y] = chain.back();
      bool moved = false;
      for (const auto& step : steps)
        if (colorAt(x + step[0], y + step[1]) == color) {
          marked[size_t(y + step[1]) * screenWidth + x + step[0]] = -1;
          chain.emplace_back(x + step[0], y + step[1]);
          moved = true;
          break;
        }
      if (!moved) return;
    }
  };
  for (int y = top; y < screenHeight; ++y)
    for (int x = 0; x < screenWidth; ++x) {
      const int color = colorAt(x, y);
      if (color < 0) continue;
      marked[size_t(y) * screenWidth + x] = -1;
      std::vector<std::pair<int, int>> forward{{x, y}}, backward{{x, y}};
      extend(forward, color);
      extend(backward, color);
      if (forward.size() + backward.size() == 2) {
        out += areaElement(x, y, 1, 1, color);
        continue;
      }
      out += "<polyline stroke=\"" + colorOf(color) + "\" points=\"";
      for (size_t i = backward.size(); i-- > 1;)
        out += std::to_string(backward[i].first) + ".5," + std::to_string(backward[i].second) + ".5 ";
      for (const auto& [px, py] : forward) out += std::to_string(px) + ".5," + std::to_string(py) + ".5 ";
      out.back() = '"';
      out += "/>\n";
    }
  return out;
}

// The menu strip: the six buttons as the bare screen has them, with their labels.
std::string menuElements(const Pixels& bare) {
  std::string out;
  for (int b = 0; b < menuButtonCount; ++b) {
    const Point16 inside = menuButtonFillPoint(b);
    out += outlineElement(menuButtonFrame(b), 10, bare[size_t(inside.y) * screenWidth + inside.x]);
  }
  const MenuTexts& menu = texts().menu;
  for (const PlacedText& label : menu.help) out += textElement(label.x, label.y, label.text, 10);
  for (const PlacedText& label : menu.fieldLines) out += textElement(label.x, label.y, label.text, 10);
  for (const PlacedText& label : menu.equipotential) out += textElement(label.x, label.y, label.text, 10);
  for (const PlacedText& label : {menu.clear, menu.settings, menu.exit}) out += textElement(label.x, label.y, label.text, 10);
  return out;
}

// The separator and the grid lines.
std::string gridElements() {
  std::string out = lineElement(0, separatorRow, screenWidth - 1, separatorRow, 2);
  const int step = gridSpacing(program.settings), color = program.settings.gridColor;
  for (int x = step; x < screenWidth; x += step) out += lineElement(x, workAreaTop, x, screenHeight - 1, color);
  for (int y = step; y < screenHeight; y += step)
    if (y > separatorRow) out += lineElement(0, y, screenWidth - 1, y, color);
  return out;
}

// The markers as discs (the centre pixel in the colour the frame shows there) and their
// values; over the map, each in a rim that sets it off.
std::string markerElements(const Frame& frame, const std::vector<std::string>& values, bool rimmed) {
  std::string out;
  const int radius = program.settings.chargeRadius;
  for (int k = 1; k <= program.charges.chargeCount; ++k) {
    const Charge& charge = program.charges.slots[k];
    const int color = markerColor(charge.q);
    const std::string rim = rimmed ? "\" stroke=\"" + colorOf(rimColorOf(uint8_t(color))) + "\" stroke-width=\"2" : "";
    out += "<circle cx=\"" + numberOf(charge.x + 0.5) + "\" cy=\"" + numberOf(charge.y + 0.5) + "\" r=\"" +
           numberOf(radius + 0.5) + "\" fill=\"" + colorOf(color) + rim + "\"/>\n";
    if (charge.x >= 0 && charge.x < screenWidth && charge.y >= 0 && charge.y < screenHeight)
      out += areaElement(charge.x, charge.y, 1, 1, frame.pixels[charge.y][charge.x]);
    if (program.settings.hideChargeValue == chargeValuesHidden) continue;
    if (rimmed) out += "<g stroke=\"" + colorOf(rimColorOf(uint8_t(color))) + "\" stroke-width=\"2\" paint-order=\"stroke\">\n";
    out += textElement(charge.x + chargeValueOffset, charge.y + chargeValueOffset, values[k], color);
    if (rimmed) out += "</g>\n";
  }
  return out;
}

// The map's legend: its box, the bar of the shades, the ticks and texts of its marks, φ.
std::string legendElements(const MapLegend& legend) {
  if (legend.marks.empty()) return "";
  const Rect& box = legend.box;
  std::string out = outlineElement(box, 15, 0);
  const int barLeft = box.x1 + mapLegendBarLeft, barTop = box.y1 + mapLegendBarTop;
  for (int offset = 0; offset < mapLegendBar; ++offset)
    out += areaElement(barLeft + offset, barTop, 1, mapLegendBarHeight, legendShadeAt(offset));
  out += textElement(box.x1 + mapLegendPhiLeft, box.y1 + mapLegendPhiTop, "φ", 15);
  for (const LegendMark& mark : legend.marks) {
    out += areaElement(barLeft + mark.offset, barTop + mapLegendBarHeight, 1, mapLegendTickHeight, 15);
    out += textElement(box.x1 + mark.textLeft, box.y1 + mapLegendTextTop, mark.text, 15);
  }
  return out;
}

// The graphics screen: what the program draws as such, then everything else it drew pixel by pixel.
std::string graphicsElements(const Frame& frame) {
  std::vector<std::string> values(size_t(program.charges.chargeCount) + 1);
  for (int k = 1; k <= program.charges.chargeCount; ++k) values[k] = valueTextOf(program.charges.slots[k]);
  Pixels bare;
  drawBareScreen(bare, values);
  const bool views = !program.panelShown;
  const bool map = views && viewShown(View::map);
  const ViewLayers* layers = views && anyViewShown() ? &currentViewLayers() : nullptr;
  const int background = program.settings.backgroundColor;
  // What the program drew: its screen with the map where it has the background.
  const auto drawn = [&](int x, int y) {
    const int color = surface.pixels[y][x];
    const uint8_t shade = map && y >= workAreaTop ? layers->map[size_t(y) * screenWidth + x] : noMapColor;
    return mapShowsOver(color, shade, program.settings) ? int(shade) : color;
  };
  std::string out = areaElement(0, 0, screenWidth, screenHeight, background);
  // The views under everything in the work area: they show where nothing the program drew is over them.
  if (layers) out += viewsAsSvg(*layers, true);
  out += menuElements(bare) + gridElements();
  // The map's zero line where it lies over the grid, as the frames show it.
  if (map)
    out += areasOf(workAreaTop, screenHeight - 1, screenWidth, [&](int x, int y) {
      const uint8_t shade = layers->map[size_t(y) * screenWidth + x];
      return surface.pixels[y][x] != background && mapShowsOver(surface.pixels[y][x], shade, program.settings) ? int(shade) : -1;
    });
  out += markerElements(frame, values, map);
  // The rest: what the program drew beyond the bare screen, over the menu strip as areas,
  // in the work area as the tracers' polylines.
  out += areasOf(0, workAreaTop - 1, screenWidth, [&](int x, int y) {
    return surface.pixels[y][x] != bare[size_t(y) * screenWidth + x] ? drawn(x, y) : -1;
  });
  std::vector<int> marked(size_t(screenWidth) * screenHeight, -1);
  for (int y = workAreaTop; y < screenHeight; ++y)
    for (int x = 0; x < screenWidth; ++x)
      if (surface.pixels[y][x] != bare[size_t(y) * screenWidth + x]) marked[size_t(y) * screenWidth + x] = drawn(x, y);
  if (map) {
    // Over the map, each line in a rim three pixels wide that sets it off.
    std::vector<int> rims(marked.size(), -1);
    for (size_t i = 0; i < marked.size(); ++i)
      if (marked[i] >= 0) rims[i] = rimColorOf(uint8_t(marked[i]));
    out += "<g fill=\"none\" stroke-linecap=\"square\" stroke-linejoin=\"round\" stroke-width=\"3\">\n" + chainsOf(rims, workAreaTop) + "</g>\n";
  }
  out += "<g fill=\"none\" stroke-linecap=\"square\" stroke-linejoin=\"round\">\n" + chainsOf(marked, workAreaTop) + "</g>\n";
  if (layers) out += viewsAsSvg(*layers, false);
  if (map) out += legendElements(layers->legend);
  return out;
}

}  // namespace

std::string drawSvgPicture(const Frame& frame) {
  const std::string width = std::to_string(frame.width), height = std::to_string(frame.height);
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width +
                    "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height +
                    "\" font-family=\"DejaVu Sans Mono, monospace\" font-size=\"9.5\" xml:space=\"preserve\" shape-rendering=\"crispEdges\">\n";
  if (videoMode == VideoMode::graphics) {
    out += graphicsElements(frame);
  } else {
    // The text screen: its picture as areas of colour.
    out += areasOf(0, frame.height - 1, frame.width, [&](int x, int y) { return int(frame.pixels[y][x]); });
  }
  return out + "</svg>\n";
}

}  // namespace efield
