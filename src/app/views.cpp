#include "app/views.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <iterator>
#include <string>

#include "app/editing.h"
#include "app/svgelements.h"
#include "equipotential/potential.h"
#include "fieldlines/run.h"
#include "model/layout.h"
#include "model/state.h"
#include "platform/graphics.h"
#include "platform/hand.h"
#include "platform/views.h"
#include "ui/screen.h"

namespace efield {

namespace {

// The arrows' strengths: from the weakest shown long, in the units typed, over decades.
constexpr double weakestArrowField = 0.001;
constexpr double arrowDecades = 3;
constexpr double longestArrow = 36;      // px, at most; less in a finer grid
constexpr double arrowHead = 5;          // px, the length of each stroke of the head
constexpr int arrowClearance = 4;        // px beyond a marker within which no arrow starts
constexpr int zeroMarkerRadius = 5;      // px, the diamond of a zero point
constexpr int zeroReach = 4;             // px: the probe tells of a zero point this close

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

// The length of an arrow for a field of strength (typed units): longer by the decade.
double arrowLength(double strength, double longest) {
  const double decades = std::clamp(std::log10(strength / weakestArrowField) / arrowDecades, 0.0, 1.0);
  return longest * (0.25 + 0.75 * decades);
}

// Whether a marker lies within reach of the point (x, y).
bool nearMarker(const ChargeTable& charges, int radius, double x, double y) {
  for (int i = 1; i <= charges.chargeCount; ++i)
    if (std::hypot(charges.slots[i].x - x, charges.slots[i].y - y) < radius + arrowClearance) return true;
  return false;
}

// The arrows into frame, in the colour that shows over its background.
void drawArrows(Frame& frame, const ViewLayers& layers, uint8_t background) {
  const uint8_t color = uint8_t(arrowColor(background, viewShown(View::map)));
  for (const ViewPixel& pixel : layers.arrowPixels) frame.pixels[pixel.y][pixel.x] = color;
}

// The map into frame, where it has the background colour.
void drawMap(Frame& frame, const ViewLayers& layers, uint8_t background) {
  for (int y = workAreaTop; y < screenHeight; ++y)
    for (int x = 0; x < screenWidth; ++x)
      if (frame.pixels[y][x] == background && layers.map[size_t(y) * screenWidth + x] != noMapColor)
        frame.pixels[y][x] = layers.map[size_t(y) * screenWidth + x];
}

// The zero points' markers into frame.
void drawZeros(Frame& frame, const ViewLayers& layers, uint8_t) {
  for (const ViewPixel& pixel : layers.zeroPixels) frame.pixels[pixel.y][pixel.x] = pixel.color;
}

// The arrows as SVG lines, each with its head.
std::string arrowsAsSvg(const ViewLayers& layers, int background) {
  const int color = arrowColor(background, viewShown(View::map));
  std::string out = "<g stroke-linecap=\"round\">\n";
  for (const FieldArrow& arrow : layers.arrows) {
    out += lineElement(arrow.tailX, arrow.tailY, arrow.tipX, arrow.tipY, color);
    const double length = std::hypot(arrow.tipX - arrow.tailX, arrow.tipY - arrow.tailY);
    const double ux = (arrow.tipX - arrow.tailX) / length, uy = (arrow.tipY - arrow.tailY) / length;
    const double head = std::min(arrowHead, length / 2);
    for (const double side : {-1.0, 1.0})
      out += lineElement(arrow.tipX, arrow.tipY, arrow.tipX + (-ux * 0.866 - side * uy * 0.5) * head,
                         arrow.tipY + (-uy * 0.866 + side * ux * 0.5) * head, color);
  }
  return out + "</g>\n";
}

// The map as SVG areas of its bands.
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

const PotentialBand potentialBands[6] = {{-10, 3}, {-2, 9}, {0, 1}, {2, 4}, {10, 12}, {INFINITY, 14}};

uint8_t bandColorOf(double typedPotential) {
  for (const PotentialBand& band : potentialBands)
    if (typedPotential < band.upTo) return band.color;
  return potentialBands[5].color;
}

int arrowColor(int backgroundColor, bool mapShown) { return mapShown || backgroundColor == 0 || backgroundColor == 1 ? 15 : 0; }

void computeMap(ViewLayers& layers, const ChargeTable& charges, const PotentialKernel* kernel) {
  // Without a charge there is no potential to show, not a work area all of one band.
  bool charged = false;
  for (int i = 1; i <= charges.chargeCount; ++i) charged = charged || charges.slots[i].q != 0;
  if (!charged) {
    std::fill(layers.map.begin(), layers.map.end(), noMapColor);
    return;
  }
  const PotentialField field(charges, kernel);
  int x[screenWidth], y[screenWidth];
  double phi[2][screenWidth];
  for (int column = 0; column < screenWidth; ++column) x[column] = column;
  for (int row = screenHeight - 1; row >= workAreaTop; --row) {
    std::fill(std::begin(y), std::end(y), row);
    double* here = phi[row % 2];
    const double* below = phi[(row + 1) % 2];
    field.potentialsAt(x, y, screenWidth, tracerEpsilon, here);
    uint8_t* colors = &layers.map[size_t(row) * screenWidth];
    for (int column = 0; column < screenWidth; ++column) {
      // The zero line: the potential changes its sign towards the right or the next row.
      const bool right = column + 1 < screenWidth && (here[column] < 0) != (here[column + 1] < 0);
      const bool down = row + 1 < screenHeight && (here[column] < 0) != (below[column] < 0);
      colors[column] = right || down ? zeroPotentialColor : bandColorOf(here[column] * typedPerPotential);
    }
  }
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
  for (size_t i = 0; i < x.size(); ++i) {
    const double pull = std::hypot(sumX[i], sumY[i]);
    if (pull == 0) continue;
    // The field points away from the pull of the charges.
    const double ux = -sumX[i] / pull, uy = -sumY[i] / pull, strength = pull * typedPerPotential;
    const double half = arrowLength(strength, longest) / 2;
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
    // A yellow diamond with a black rim, visible on every band of the map.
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
