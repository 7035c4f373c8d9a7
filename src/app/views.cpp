#include "app/views.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "app/editing.h"
#include "app/svgelements.h"
#include "equipotential/potential.h"
#include "fieldlines/run.h"
#include "model/layout.h"
#include "model/state.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/hand.h"
#include "platform/views.h"
#include "ui/screen.h"

namespace efield {

namespace {

constexpr double longestArrow = 36;      // px, at most; less in a finer grid
constexpr double arrowHead = 5;          // px, the length of each stroke of the head
constexpr int arrowClearance = 4;        // px beyond a marker within which no arrow starts
constexpr double arrowGap = 3;           // px beyond a marker that an arrow's shaft and head keep clear of
constexpr double shortestArrow = 6;      // px: an arrow that would have to be shorter to keep clear is left out
constexpr int zeroMarkerRadius = 5;      // px, the diamond of a zero point
constexpr int zeroReach = 4;             // px: the probe tells of a zero point this close
constexpr int scaleClearance = 10;       // px: the map's scale is taken from the pixels at least this far from every charge
constexpr int legendWidth = 264, legendHeight = 28;  // px, the map legend's box
constexpr int legendMargin = 4;          // px between the legend and the work area's edges

// The 8 × 8 glyph of φ, which the screen's font lacks, for the legend.
constexpr uint8_t phiGlyph[8] = {0x10, 0x7C, 0xD6, 0x92, 0xD6, 0x7C, 0x10, 0x00};

// The key of the views worked out: what they depend on.
struct ViewKey {
  ChargeTable charges;
  int16_t gridColumns = 0, chargeRadius = 0;
  bool operator==(const ViewKey& other) const {
    if (charges.chargeCount != other.charges.chargeCount || gridColumns != other.gridColumns ||
        chargeRadius != other.chargeRadius)
      return false;
    for (int i = 1; i <= charges.chargeCount; ++i) {
      const Charge &a = charges.slots[i], &b = other.charges.slots[i];
      if (a.x != b.x || a.y != b.y || a.q != b.q) return false;
    }
    return true;
  }
};

// The views of the program, and what they were worked out for.
struct CurrentViews {
  ViewLayers layers;
  ViewKey key;
  bool current[viewCount] = {};  // by View: worked out for key
  int32_t liveMargin = liveLineMarginPx;  // how far beyond the screen the live lines run during a drag
  bool dragged = false;          // worked out for a charge in the hand
};

// The time a frame's live lines may take while a charge is dragged: what 30 frames a second
// leave besides the drawing and the presenting of the frame.
constexpr double liveLineBudgetMs = 25;
CurrentViews views;

// The pixels of the straight line from (x1, y1) to (x2, y2), one per step along its longer axis, in the work area.
void addLinePixels(std::vector<ViewPixel>& pixels, double x1, double y1, double x2, double y2, uint8_t color) {
  const int steps = std::max(1, int(std::lround(std::max(std::fabs(x2 - x1), std::fabs(y2 - y1)))));
  for (int i = 0; i <= steps; ++i) {
    const long x = std::lround(x1 + (x2 - x1) * i / steps), y = std::lround(y1 + (y2 - y1) * i / steps);
    if (x >= 0 && x < screenWidth && y >= workAreaTop && y < screenHeight) pixels.push_back(ViewPixel{int16_t(x), int16_t(y), color});
  }
}

// The length of an arrow for a field of strength between the weakest and the strongest of
// the screen's arrows: from a quarter of the longest for the weakest to the longest for the
// strongest, by the logarithm, as the field runs over decades. Measured against the screen's
// own range, a dipole's strong middle and weak far side differ at a glance whatever the
// charges' sizes.
double arrowLength(double strength, double weakest, double strongest, double longest) {
  const double range = std::log(strongest / weakest);
  const double share = range > 0 ? std::clamp(std::log(strength / weakest) / range, 0.0, 1.0) : 1.0;
  return longest * (0.25 + 0.75 * share);
}

// Whether a marker lies within reach of the point (x, y).
bool nearMarker(const ChargeTable& charges, int radius, double x, double y) {
  for (int i = 1; i <= charges.chargeCount; ++i)
    if (std::hypot(charges.slots[i].x - x, charges.slots[i].y - y) < radius + arrowClearance) return true;
  return false;
}

// The half-length, at most half, of an arrow centred at (x, y) along (ux, uy) whose shaft
// keeps clear of every marker: it stops short of the first one that it would run into
// on either side, as the field on the marker's far side points the other way.
double halfClearOfMarkers(const ChargeTable& charges, int radius, double x, double y, double ux, double uy, double half) {
  const double clear = radius + arrowGap;
  for (int i = 1; i <= charges.chargeCount; ++i) {
    const double mx = charges.slots[i].x - x, my = charges.slots[i].y - y;
    const double along = std::fabs(mx * ux + my * uy), across = std::fabs(mx * uy - my * ux);
    if (across >= clear) continue;
    half = std::min(half, along - std::sqrt(clear * clear - across * across));
  }
  return half;
}

// A potential to two significant digits without an exponent ("-480", "4.8", "0.048").
std::string legendTextOf(double value) {
  if (value == 0) return "0";
  char text[64];
  std::snprintf(text, sizeof text, "%.1e", value);
  const double rounded = std::strtod(text, nullptr);
  const int exponent = std::atoi(std::strchr(text, 'e') + 1);
  std::snprintf(text, sizeof text, "%.*f", std::max(0, 1 - exponent), rounded);
  return text;
}

// Where the legend's bar shows a shade (as offsetOfShade gives it for shadeOf).
int offsetOfShade(uint8_t shade) {
  return shade < neutralShade ? shade - firstShade : shade == neutralShade ? shadeCount / 2 : shade - firstShade + 1;
}

// The map's legend: in the corner of the work area farthest from the charges (the bottom
// right first), marked at 0, at the largest potential on either side and at a hundredth of it.
MapLegend legendOf(const ChargeTable& charges, double largest) {
  MapLegend legend;
  const int left = legendMargin, right = screenWidth - legendMargin - legendWidth;
  const int top = workAreaTop + legendMargin, bottom = screenHeight - legendMargin - legendHeight;
  double farthest = -1;
  for (const auto& [x, y] : {std::pair{right, bottom}, std::pair{left, bottom}, std::pair{right, top}, std::pair{left, top}}) {
    double nearest = INFINITY;
    for (int i = 1; i <= charges.chargeCount; ++i) {
      const double cx = charges.slots[i].x, cy = charges.slots[i].y;
      const double dx = std::max({x - cx, 0.0, cx - (x + legendWidth)}), dy = std::max({y - cy, 0.0, cy - (y + legendHeight)});
      nearest = std::min(nearest, std::hypot(dx, dy));
    }
    if (nearest > farthest) {
      farthest = nearest;
      legend.box = Rect{x, y, x + legendWidth - 1, y + legendHeight - 1};
    }
  }
  std::vector<double> values{0};
  if (largest > 0)
    for (const double v : {largest, largest / 100}) {
      const double shown = std::strtod(legendTextOf(v).c_str(), nullptr);
      values.insert(values.begin(), -shown);
      values.push_back(shown);
    }
  std::sort(values.begin(), values.end());
  // Each text under its place on the bar, within the box.
  for (const double v : values) {
    const std::string text = legendTextOf(v);
    const int offset = offsetOfShade(shadeOf(v, largest)), width = 8 * int(text.size());
    legend.marks.push_back(LegendMark{v, text, offset, std::clamp(mapLegendBarLeft + offset - width / 2, 2, legendWidth - 2 - width)});
  }
  return legend;
}

// The map into frame where it shows: each pixel beside a line, marker or text of the
// program (anything but its background and grid) in a rim that sets that off, the others
// in their shades. A rim pixel beside drawings of a light and a dark colour, where a line
// meets a marker, is the one of black and white that sets off the one it sets off least
// the better.
void drawMap(Frame& frame, const ViewLayers& layers, uint8_t) {
  const Settings& settings = program.settings;
  static Frame under;
  under = frame;
  static double contrasts[16][2];  // of each of the screen's colours against black and white
  for (int c = 0; c < 16; ++c) contrasts[c][0] = contrastOf(uint8_t(c), 0), contrasts[c][1] = contrastOf(uint8_t(c), 15);
  const auto drawing = [&](int x, int y) {
    const int c = x >= 0 && x < screenWidth && y >= workAreaTop && y < screenHeight ? under.pixels[y][x] : settings.backgroundColor;
    return c != settings.backgroundColor && c != settings.gridColor;
  };
  for (int y = workAreaTop; y < screenHeight; ++y)
    for (int x = 0; x < screenWidth; ++x) {
      const uint8_t shade = layers.map[size_t(y) * screenWidth + x];
      if (!mapShowsOver(under.pixels[y][x], shade, settings)) continue;
      frame.pixels[y][x] = shade;
      double black = INFINITY, white = INFINITY;  // the least contrast of a black and of a white rim here
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (drawing(x + dx, y + dy)) {
            const uint8_t c = under.pixels[y + dy][x + dx] & 15;
            black = std::min(black, contrasts[c][0]);
            white = std::min(white, contrasts[c][1]);
          }
      if (black < INFINITY) frame.pixels[y][x] = black >= white ? 0 : 15;
    }
}

// The map's legend into frame: a black box with a white frame, the bar of the shades, and
// under it the values marked, each at its place; φ before the bar.
void drawMapLegend(Frame& frame, const MapLegend& legend) {
  const Rect& box = legend.box;
  if (legend.marks.empty()) return;
  for (int y = box.y1; y <= box.y2; ++y)
    for (int x = box.x1; x <= box.x2; ++x)
      frame.pixels[y][x] = uint8_t(y == box.y1 || y == box.y2 || x == box.x1 || x == box.x2 ? 15 : 0);
  const auto drawGlyph = [&](int left, int top, const uint8_t (&rows)[8]) {
    for (int row = 0; row < 8; ++row)
      for (int bit = 0; bit < 8; ++bit)
        if (rows[row] & (0x80 >> bit)) frame.pixels[top + row][left + bit] = 15;
  };
  const int barTop = box.y1 + mapLegendBarTop, barLeft = box.x1 + mapLegendBarLeft;
  for (int offset = 0; offset < mapLegendBar; ++offset)
    for (int y = barTop; y < barTop + mapLegendBarHeight; ++y) frame.pixels[y][barLeft + offset] = legendShadeAt(offset);
  drawGlyph(box.x1 + mapLegendPhiLeft, box.y1 + mapLegendPhiTop, phiGlyph);
  for (const LegendMark& mark : legend.marks) {
    for (int y = barTop + mapLegendBarHeight; y < barTop + mapLegendBarHeight + mapLegendTickHeight; ++y)
      frame.pixels[y][barLeft + mark.offset] = 15;
    int left = box.x1 + mark.textLeft;
    for (const char c : mark.text) {
      drawGlyph(left, box.y1 + mapLegendTextTop, font8x8[uint8_t(c)]);
      left += 8;
    }
  }
}

// The arrows into frame, in the colour that shows over its background, each in a rim of
// the other of black and white, so that it stands out on every colour.
void drawArrows(Frame& frame, const ViewLayers& layers, uint8_t background) {
  const uint8_t color = uint8_t(arrowColor(background, viewShown(View::map))), rim = uint8_t(15 - color);
  for (const ViewPixel& pixel : layers.arrowPixels)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int x = pixel.x + dx, y = pixel.y + dy;
        if (x >= 0 && x < screenWidth && y >= workAreaTop && y < screenHeight) frame.pixels[y][x] = rim;
      }
  for (const ViewPixel& pixel : layers.arrowPixels) frame.pixels[pixel.y][pixel.x] = color;
}

// The zero points' markers into frame.
void drawZeros(Frame& frame, const ViewLayers& layers, uint8_t) {
  for (const ViewPixel& pixel : layers.zeroPixels) frame.pixels[pixel.y][pixel.x] = pixel.color;
}

// The arrows as SVG lines, each with its head, over their rims, three pixels wide in the
// other of black and white.
std::string arrowsAsSvg(const ViewLayers& layers, int background) {
  const int color = arrowColor(background, viewShown(View::map));
  std::string out;
  for (const int stroke : {15 - color, color}) {
    out += "<g stroke-linecap=\"round\"" + std::string(stroke == color ? "" : " stroke-width=\"3\"") + ">\n";
    for (const FieldArrow& arrow : layers.arrows) {
      out += lineElement(arrow.tailX, arrow.tailY, arrow.tipX, arrow.tipY, stroke);
      const double length = std::hypot(arrow.tipX - arrow.tailX, arrow.tipY - arrow.tailY);
      const double ux = (arrow.tipX - arrow.tailX) / length, uy = (arrow.tipY - arrow.tailY) / length;
      const double head = std::min(arrowHead, length / 2);
      for (const double side : {-1.0, 1.0})
        out += lineElement(arrow.tipX, arrow.tipY, arrow.tipX + (-ux * 0.866 - side * uy * 0.5) * head,
                           arrow.tipY + (-uy * 0.866 + side * ux * 0.5) * head, stroke);
    }
    out += "</g>\n";
  }
  return out;
}

// The map as SVG areas of its shades.
std::string mapAsSvg(const ViewLayers& layers, int) {
  return areasOf(workAreaTop, screenHeight - 1, screenWidth, [&](int x, int y) {
    const uint8_t color = layers.map[size_t(y) * screenWidth + x];
    return color == noMapColor ? -1 : int(color);
  });
}

// The zero points as SVG diamonds.
std::string zerosAsSvg(const ViewLayers& layers, int) {
  std::string out;
  for (const FieldZero& zero : layers.zeros) {
    const double x = std::round(zero.x) + 0.5, y = std::round(zero.y) + 0.5;
    out += "<polygon points=\"" + numberOf(x - 4.5) + "," + numberOf(y) + " " + numberOf(x) + "," + numberOf(y - 4.5) +
           " " + numberOf(x + 4.5) + "," + numberOf(y) + " " + numberOf(x) + "," + numberOf(y + 4.5) + "\" fill=\"" +
           colorOf(14) + "\" stroke=\"" + colorOf(0) + "\" stroke-width=\"2\"/>\n";
  }
  return out;
}

// Trace the live field lines. While the hand drags a charge they run out to the margin the
// frame rate allows; once it rests, to the field lines' own bound. They are traced on the
// frame's own thread: a frame's lines take about a millisecond for 20 charges, less than
// starting workers.
void computeLinesInHand(ViewLayers& layers, const ChargeTable& charges, const Settings& settings) {
  const bool dragged = heldCharge().index >= 0;
  const auto start = std::chrono::steady_clock::now();
  computeLiveLines(layers, charges, dragged ? views.liveMargin : fieldLineLimitPx(settings), fastestStepping(1));
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (dragged && ms > liveLineBudgetMs) views.liveMargin = std::max(leastLiveLineMarginPx, views.liveMargin / 2);
  if (dragged && ms < liveLineBudgetMs / 4) views.liveMargin = std::min(mostLiveLineMarginPx, std::max(50, views.liveMargin * 2));
}

// The live field lines into frame, in the field lines' colour.
void drawLiveLines(Frame& frame, const ViewLayers& layers, uint8_t) {
  const uint8_t color = uint8_t(program.settings.fieldLineColor);
  for (const ViewPixel& pixel : layers.linePixels) frame.pixels[pixel.y][pixel.x] = color;
}

// The live field lines as SVG areas of their pixels.
std::string liveLinesAsSvg(const ViewLayers& layers, int) {
  std::vector<bool> traced(size_t(screenWidth) * screenHeight, false);
  for (const ViewPixel& pixel : layers.linePixels) traced[size_t(pixel.y) * screenWidth + pixel.x] = true;
  const int color = program.settings.fieldLineColor;
  return areasOf(workAreaTop, screenHeight - 1, screenWidth,
                 [&](int x, int y) { return traced[size_t(y) * screenWidth + x] ? color : -1; });
}

// Where a view lies among the others: under the picture (it shows only where the screen has
// its background colour), over it, or over the views over it too. Views of one depth are
// drawn in the order of their rows.
enum class Depth { underPicture, overPicture, onTop };

// How a view is worked out from the charges as the hand has them and the settings (with the
// fastest kernels), drawn into a frame, and written into an SVG picture.
struct ViewDrawing {
  View view;
  Depth depth;
  void (*compute)(ViewLayers& layers, const ChargeTable& charges, const Settings& settings);
  void (*draw)(Frame& frame, const ViewLayers& layers, uint8_t background);
  std::string (*svg)(const ViewLayers& layers, int background);
};

// The drawing of every view, in the order of viewRows (platform/views.h).
constexpr ViewDrawing viewDrawings[] = {
    {View::arrows, Depth::overPicture,
     [](ViewLayers& layers, const ChargeTable& charges, const Settings& settings) {
       computeArrows(layers, charges, settings, fastestPullKernel());
     },
     drawArrows, arrowsAsSvg},
    {View::map, Depth::underPicture,
     [](ViewLayers& layers, const ChargeTable& charges, const Settings&) { computeMap(layers, charges, fastestPotentialKernel()); },
     drawMap, mapAsSvg},
    {View::zeros, Depth::onTop,
     [](ViewLayers& layers, const ChargeTable& charges, const Settings&) { computeZeros(layers, charges, fastestPullKernel()); },
     drawZeros, zerosAsSvg},
    {View::lines, Depth::overPicture, computeLinesInHand, drawLiveLines, liveLinesAsSvg},
};
static_assert(std::size(viewDrawings) == viewCount, "every view of viewRows has its row of drawing");

// Whether every row of drawing stands at its view and has all its functions.
constexpr bool viewDrawingsComplete() {
  for (int v = 0; v < viewCount; ++v) {
    const ViewDrawing& row = viewDrawings[v];
    if (row.view != View(v) || !row.compute || !row.draw || !row.svg) return false;
  }
  return true;
}
static_assert(viewDrawingsComplete(), "every row of viewDrawings stands at its View and has its functions");

// Bring the views shown up to the charges as the hand has them (the program's, when no
// charge is held) and the settings.
void refreshViews() {
  const ChargeTable charges = chargesInHand();
  const ViewKey key{charges, program.settings.gridColumns, program.settings.chargeRadius};
  const bool dragged = heldCharge().index >= 0;
  if (!(key == views.key) || dragged != views.dragged) {
    views.key = key;
    views.dragged = dragged;
    std::fill(std::begin(views.current), std::end(views.current), false);
  }
  for (const ViewDrawing& row : viewDrawings) {
    if (!viewShown(row.view) || views.current[int(row.view)]) continue;
    row.compute(views.layers, charges, program.settings);
    views.current[int(row.view)] = true;
  }
}

// While a charge is held, the work area of frame as it will be once the charge is put down
// where the pointer has it: drawn afresh (grid, markers, values) with the charges in hand.
// It is drawn on the surface with the program's own drawing and copied out; the surface and
// the record are put back as they were, so the program's screen stays as it drew it.
void drawWorkAreaInHand(Frame& frame) {
  if (heldCharge().index < 0) return;
  static Surface drawn;  // the program's screen while the work area in hand is drawn over it
  drawn = surface;
  const ChargeTable charges = program.charges;
  const int16_t valuesRedrawn = program.valuesRedrawn;
  program.charges = chargesInHand();
  drawWorkArea();
  for (int y = workAreaTop; y < screenHeight; ++y) std::copy(std::begin(surface.pixels[y]), std::end(surface.pixels[y]), frame.pixels[y]);
  program.charges = charges;
  program.valuesRedrawn = valuesRedrawn;
  surface = drawn;
}

}  // namespace

uint8_t legendShadeAt(int offset) {
  const int half = shadeCount / 2;
  return uint8_t(offset < half ? firstShade + offset : offset <= half + 1 ? neutralShade : firstShade + offset - 1);
}

double contrastOf(uint8_t a, uint8_t b) {
  const auto luminance = [](uint32_t rgb) {
    double sum = 0;
    for (const auto& [shift, weight] : {std::pair{16, 0.2126}, std::pair{8, 0.7152}, std::pair{0, 0.0722}}) {
      const double v = (rgb >> shift & 0xFF) / 255.0;
      sum += weight * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
    }
    return sum;
  };
  const double la = luminance(frameRgb[a]), lb = luminance(frameRgb[b]);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

uint8_t rimColorOf(uint8_t c) { return contrastOf(c, 0) >= contrastOf(c, 15) ? 0 : 15; }

uint8_t shadeOf(double typedPotential, double largest) {
  if (typedPotential == 0 || !(largest > 0)) return neutralShade;
  const double floor = largest * std::pow(10, -mapDecades);
  const double share = std::min(1.0, std::log1p(std::fabs(typedPotential) / floor) / std::log1p(largest / floor));
  const int step = std::max(1, int(std::lround(share * (shadeCount / 2))));
  return uint8_t(typedPotential < 0 ? neutralShade - step : neutralShade + step);
}

bool mapShowsOver(int under, uint8_t shade, const Settings& settings) {
  // The zero line lies over the grid as well: a dipole's on a grid line would be hidden.
  return shade != noMapColor &&
         (under == settings.backgroundColor || (under == settings.gridColor && shade == zeroPotentialColor));
}

int arrowColor(int backgroundColor, bool mapShown) { return mapShown || backgroundColor == 0 || backgroundColor == 1 ? 15 : 0; }

void computeMap(ViewLayers& layers, const ChargeTable& charges, const PotentialKernel* kernel) {
  layers.mapLargest = 0;
  layers.legend = MapLegend{};
  // Without a charge there is no potential to show, not a work area all of one shade.
  bool charged = false;
  for (int i = 1; i <= charges.chargeCount; ++i) charged = charged || charges.slots[i].q != 0;
  if (!charged) {
    std::fill(layers.map.begin(), layers.map.end(), noMapColor);
    return;
  }
  const PotentialField field(charges, kernel);
  static std::vector<double> potentials;  // typed, row by row from the work area's top
  potentials.resize(size_t(screenHeight - workAreaTop) * screenWidth);
  int x[screenWidth], y[screenWidth];
  for (int column = 0; column < screenWidth; ++column) x[column] = column;
  for (int row = workAreaTop; row < screenHeight; ++row) {
    std::fill(std::begin(y), std::end(y), row);
    double* here = &potentials[size_t(row - workAreaTop) * screenWidth];
    field.potentialsAt(x, y, screenWidth, tracerEpsilon, here);
    for (int column = 0; column < screenWidth; ++column) {
      here[column] *= typedPerPotential;
      bool clear = true;
      for (int i = 1; i <= charges.chargeCount && clear; ++i) {
        const double dx = charges.slots[i].x - column, dy = charges.slots[i].y - row;
        clear = dx * dx + dy * dy >= scaleClearance * scaleClearance;
      }
      if (clear && std::isfinite(here[column])) layers.mapLargest = std::max(layers.mapLargest, std::fabs(here[column]));
    }
  }
  const auto potentialAt = [&](int column, int row) { return potentials[size_t(row - workAreaTop) * screenWidth + column]; };
  for (int row = workAreaTop; row < screenHeight; ++row) {
    uint8_t* shades = &layers.map[size_t(row) * screenWidth];
    for (int column = 0; column < screenWidth; ++column) {
      // The zero line: the potential changes its sign towards the right or the next row.
      const double here = potentialAt(column, row);
      const bool right = column + 1 < screenWidth && (here < 0) != (potentialAt(column + 1, row) < 0);
      const bool down = row + 1 < screenHeight && (here < 0) != (potentialAt(column, row + 1) < 0);
      shades[column] = right || down ? zeroPotentialColor : shadeOf(here, layers.mapLargest);
    }
  }
  layers.legend = legendOf(charges, layers.mapLargest);
}

void computeArrows(ViewLayers& layers, const ChargeTable& charges, const Settings& settings, const PullKernel* kernel) {
  layers.arrows.clear();
  layers.arrowPixels.clear();
  const int step = gridSpacing(settings);
  std::vector<double> x, y;
  for (int row = step / 2; row < screenHeight; row += step)
    for (int column = step / 2; column < screenWidth; column += step)
      if (row > workAreaTop && !nearMarker(charges, settings.chargeRadius, column, row)) {
        x.push_back(column);
        y.push_back(row);
      }
  std::vector<double> sumX(x.size()), sumY(x.size());
  pullsAt(charges, kernel, x.data(), y.data(), int(x.size()), sumX.data(), sumY.data());
  const double longest = std::min(longestArrow, 0.8 * step);
  double weakest = INFINITY, strongest = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    const double pull = std::hypot(sumX[i], sumY[i]);
    if (pull == 0 || !std::isfinite(pull)) continue;
    weakest = std::min(weakest, pull);
    strongest = std::max(strongest, pull);
  }
  for (size_t i = 0; i < x.size(); ++i) {
    const double pull = std::hypot(sumX[i], sumY[i]);
    if (pull == 0 || !std::isfinite(pull)) continue;
    // The field points away from the pull of the charges.
    const double ux = -sumX[i] / pull, uy = -sumY[i] / pull, strength = pull * typedPerPotential;
    const double half = halfClearOfMarkers(charges, settings.chargeRadius, x[i], y[i], ux, uy, arrowLength(pull, weakest, strongest, longest) / 2);
    if (half < shortestArrow / 2) continue;
    const FieldArrow arrow{x[i] - ux * half, y[i] - uy * half, x[i] + ux * half, y[i] + uy * half, strength};
    layers.arrows.push_back(arrow);
    addLinePixels(layers.arrowPixels, arrow.tailX, arrow.tailY, arrow.tipX, arrow.tipY, 0);
    const double head = std::min(arrowHead, half);
    for (const double side : {-1.0, 1.0}) {
      // The head's strokes go back from the tip at 30 degrees to either side.
      const double bx = -ux * 0.866 - side * uy * 0.5, by = -uy * 0.866 + side * ux * 0.5;
      addLinePixels(layers.arrowPixels, arrow.tipX, arrow.tipY, arrow.tipX + bx * head, arrow.tipY + by * head, 0);
    }
  }
}

void computeLiveLines(ViewLayers& layers, const ChargeTable& charges, int32_t boundPx, Stepping stepping) {
  layers.linePixels.clear();
  if (charges.chargeCount == 0) return;
  const ChargeTable traced = chargesToTrace(charges);
  if (oppositePair(traced))
    addLinePixels(layers.linePixels, traced.slots[1].x, traced.slots[1].y, traced.slots[2].x, traced.slots[2].y, 0);
  FieldLineRun run = startRun(traced, boundPx, stepping);
  Segment segment{};
  const auto plot = [&](int32_t x, int32_t y) {
    if (x >= 0 && x < screenWidth && y >= workAreaTop && y < screenHeight)
      layers.linePixels.push_back(ViewPixel{int16_t(x), int16_t(y), 0});
  };
  while (!run.done()) {
    if (run.passUndrawnSteps(LONG_MAX) > 0) continue;
    if (!run.traceStep(segment)) continue;
    // A step moves the head by at most a pixel each way: its segment is its two end pixels.
    plot(segment.fromX, segment.fromY);
    plot(segment.toX, segment.toY);
  }
}

void computeZeros(ViewLayers& layers, const ChargeTable& charges, const PullKernel* kernel) {
  layers.zeros = findFieldZeros(charges, Rect{0, workAreaTop, screenWidth - 1, screenHeight - 1}, kernel);
  layers.zeroPixels.clear();
  for (const FieldZero& zero : layers.zeros) {
    const long cx = std::lround(zero.x), cy = std::lround(zero.y);
    // A yellow diamond with a black rim, visible on every shade of the map.
    for (int dy = -zeroMarkerRadius; dy <= zeroMarkerRadius; ++dy)
      for (int dx = -zeroMarkerRadius; dx <= zeroMarkerRadius; ++dx) {
        const int distance = std::abs(dx) + std::abs(dy);
        const long x = cx + dx, y = cy + dy;
        if (distance > zeroMarkerRadius || x < 0 || x >= screenWidth || y < workAreaTop || y >= screenHeight) continue;
        layers.zeroPixels.push_back(ViewPixel{int16_t(x), int16_t(y), uint8_t(distance >= zeroMarkerRadius - 1 ? 0 : 14)});
      }
  }
}

const ViewLayers& currentViewLayers() {
  refreshViews();
  return views.layers;
}

void drawViews(Frame& frame) {
  if (program.panelShown) return;
  drawWorkAreaInHand(frame);
  refreshViews();
  const uint8_t background = uint8_t(program.settings.backgroundColor);
  for (const Depth depth : {Depth::underPicture, Depth::overPicture, Depth::onTop})
    for (const ViewDrawing& row : viewDrawings)
      if (row.depth == depth && viewShown(row.view)) row.draw(frame, views.layers, background);
  // The map's legend over everything.
  if (viewShown(View::map)) drawMapLegend(frame, views.layers.legend);
}

std::string viewsAsSvg(const ViewLayers& layers, bool under) {
  std::string out;
  for (const Depth depth : {Depth::underPicture, Depth::overPicture, Depth::onTop})
    for (const ViewDrawing& row : viewDrawings)
      if ((depth == Depth::underPicture) == under && row.depth == depth && viewShown(row.view))
        out += row.svg(layers, program.settings.backgroundColor);
  return out;
}

const FieldZero* zeroNear(int x, int y) {
  if (!viewShown(View::zeros)) return nullptr;
  for (const FieldZero& zero : currentViewLayers().zeros)
    if (std::fabs(zero.x - x) <= zeroReach && std::fabs(zero.y - y) <= zeroReach) return &zero;
  return nullptr;
}

}  // namespace efield
