#pragma once
// The views of the field over the program's picture: arrows of the field on a grid, the
// potential as a map of colours on a scale taken from the charges, with its legend, and
// the points where the field vanishes. They are worked out from the charges and the
// settings, kept until either changes, and added to the frames the backends show and
// write (platform/views.h), never drawn into the surface:
// the program's screen, which its tracers read back, stays exactly as it draws it. The
// map shows where the screen has its background colour, so it lies under the grid, the
// markers and the lines, but for its zero line, which lies over the grid too; the lines,
// markers and values it lies beside get a rim of their own over it. The arrows, which keep
// clear of the markers, the zero points and the map's legend lie over everything.
#include <cstdint>
#include <string>
#include <vector>

#include "equipotential/potentialfield.h"
#include "fieldlines/fieldkernels.h"
#include "fieldlines/tracing.h"
#include "fieldlines/zeros.h"
#include "model/charges.h"
#include "model/layout.h"
#include "model/settings.h"
#include "platform/display.h"
#include "platform/views.h"

namespace efield {

// Each view is worked out, drawn into a frame and written into an SVG picture by its row
// of drawing (viewDrawings in views.cpp), in the order of viewRows (platform/views.h).

// A typed potential U is kept as U × 2 / 1000 and a typed charge v as v / 10: potentials
// and fields are shown × 500, in the units of what is typed.
constexpr double typedPerPotential = 1000.0 / 2;

// The map's colour where it shows nothing: above the work area, and everywhere without a charge.
constexpr uint8_t noMapColor = 0xFF;
// The colour of the zero line of the map, where the potential changes its sign: black,
// beside the neutral light grey of the potentials near 0.
constexpr uint8_t zeroPotentialColor = 0;
// How many decades of the potential the map spans: from the largest |φ| of the work area
// (its top shade) down to a thousandth of it, below which the shades run on to 0 evenly.
constexpr double mapDecades = 3;

// A value marked on the map's legend: the potential in the units typed, its text, where
// it lies along the legend's bar (0 to mapLegendBar - 1 from the left) and where its text
// starts (px from the box's left).
struct LegendMark {
  double potential;
  std::string text;
  int offset, textLeft;
};
// The legend's bar has a shade a pixel, from the most negative to the most positive: each
// side's shades, and two of the neutral one between. Under it the marks' ticks, then their
// texts; φ before it. Positions in px from the box's top left corner.
constexpr int mapLegendBar = 2 * (shadeCount / 2) + 2;
constexpr int mapLegendBarLeft = 16, mapLegendBarTop = 4, mapLegendBarHeight = 10;
constexpr int mapLegendTickHeight = 3, mapLegendTextTop = 18;
constexpr int mapLegendPhiLeft = 4, mapLegendPhiTop = 5;
// The legend of the map: its box in the work area, in the corner farthest from the
// charges, and the values marked on it (none without a charge).
struct MapLegend {
  Rect box{};
  std::vector<LegendMark> marks;
};
// The shade the legend's bar shows offset px from its left.
uint8_t legendShadeAt(int offset);
// The contrast of two colours of a frame by their relative luminance L: (L1 + 0.05) / (L2 + 0.05), the lighter's over the darker's.
double contrastOf(uint8_t a, uint8_t b);
// The colour of a rim that sets off a pixel of colour c on any shade: black round light
// colours, white round dark ones, whichever differs from it the more.
uint8_t rimColorOf(uint8_t c);

// One arrow of the field: its tail and tip in pixels and the field's strength there in
// the units typed.
struct FieldArrow {
  double tailX, tailY, tipX, tipY;
  double strength;
};

// A pixel a view sets, in its own colour.
struct ViewPixel {
  int16_t x, y;
  uint8_t color;
};

// The views worked out for one set of charges and settings.
struct ViewLayers {
  std::vector<uint8_t> map = std::vector<uint8_t>(size_t(screenWidth) * screenHeight, noMapColor);  // shade of every pixel, row by row
  double mapLargest = 0;              // the potential of the map's top shade, the largest |φ| typed away from the charges
  MapLegend legend;                   // the map's legend
  std::vector<FieldArrow> arrows;     // the arrows, row by row
  std::vector<ViewPixel> arrowPixels; // their pixels (colour 0, shown in arrowColor)
  std::vector<FieldZero> zeros;       // the zero points of the field in the work area
  std::vector<ViewPixel> zeroPixels;  // their markers' pixels
  std::vector<ViewPixel> linePixels;  // the live field lines' pixels in the work area (colour 0, shown in fieldLineColor)
};

// How far beyond the screen the live field lines run while a charge is dragged, at first and
// at the least and the most: the margin shrinks when a frame's lines take longer than a
// frame at 30 a second leaves them, and grows back when they take far less.
constexpr int32_t liveLineMarginPx = 200;
constexpr int32_t leastLiveLineMarginPx = 0;
constexpr int32_t mostLiveLineMarginPx = 1600;

// Work out each view, with the kernels given (null: the plain loops, pixel by pixel).
void computeMap(ViewLayers& layers, const ChargeTable& charges, const PotentialKernel* kernel);
void computeArrows(ViewLayers& layers, const ChargeTable& charges, const Settings& settings, const PullKernel* kernel);
void computeZeros(ViewLayers& layers, const ChargeTable& charges, const PullKernel* kernel);
// Trace every field line of the charges, as a field-line run would, each until it ends or
// strays boundPx beyond the screen, into the live lines' pixels, stepped as given.
void computeLiveLines(ViewLayers& layers, const ChargeTable& charges, int32_t boundPx, Stepping stepping);
// The map's shade of a potential in the units typed, on the scale whose top shade is at
// largest (symmetric and logarithmic over mapDecades): the neutral shade for 0 exactly,
// else one on the side of its sign.
uint8_t shadeOf(double typedPotential, double largest);
// Whether the map's colour shade shows over a screen pixel of colour under: over the
// background, and its zero line over the grid as well.
bool mapShowsOver(int under, uint8_t shade, const Settings& settings);
// The colour the arrows are shown in over a background (white over the map or a dark background, else black).
int arrowColor(int backgroundColor, bool mapShown);

// The views of the program's charges and settings now, worked out for those shown.
const ViewLayers& currentViewLayers();
// Add the shown views to frame, a copy of the graphics surface; nothing while a dialog's
// panel covers the work area. The backends call it through renderFrame.
void drawViews(Frame& frame);
// The views shown of layers as SVG elements: those under the picture (under), or those over it.
std::string viewsAsSvg(const ViewLayers& layers, bool under);
// The zero point within reach of the pointer at (x, y) while the zero points are shown; null if none.
const FieldZero* zeroNear(int x, int y);

}  // namespace efield
