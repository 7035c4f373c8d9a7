#include "app/instruments.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "app/motion.h"
#include "app/probe.h"
#include "app/views.h"
#include "model/layout.h"
#include "model/settings.h"
#include "model/state.h"
#include "platform/display.h"
#include "platform/fonts.h"
#include "platform/hand.h"
#include "platform/instruments.h"
#include "platform/views.h"

namespace efield {

namespace {

// The instruments' colours: a probe's marker yellow with a black rim and its letter black,
// the ruler black with a tick at every grid step, the path red, the field line
// beside it dotted in green.
constexpr uint8_t markerFill = 14, markerRim = 0, letterColor = 0;
constexpr uint8_t rulerColor = 0, pathColor = 4, fieldLineColor = 2;
constexpr int tickLength = 3;  // px to either side of the ruler

// Set the pixel (x, y) if it lies in the work area.
void addPixel(std::vector<ViewPixel>& pixels, long x, long y, uint8_t color) {
  if (x >= 0 && x < screenWidth && y >= workAreaTop && y < screenHeight) pixels.push_back(ViewPixel{int16_t(x), int16_t(y), color});
}

// The pixels of the straight line from (x1, y1) to (x2, y2), one per step along its longer
// axis; every other run of dot pixels left out when dot is not 0.
void addLine(std::vector<ViewPixel>& pixels, double x1, double y1, double x2, double y2, uint8_t color, int dot = 0) {
  const int steps = std::max(1, int(std::lround(std::max(std::fabs(x2 - x1), std::fabs(y2 - y1)))));
  for (int i = 0; i <= steps; ++i)
    if (dot == 0 || i / dot % 2 == 0)
      addPixel(pixels, std::lround(x1 + (x2 - x1) * i / steps), std::lround(y1 + (y2 - y1) * i / steps), color);
}

// The pixels of a path, its pixels joined; dotted when dot is not 0 (every other run of dot pixels).
void addPath(std::vector<ViewPixel>& pixels, const std::vector<PathPixel>& path, uint8_t color, int dot) {
  for (size_t i = 0; i < path.size(); ++i)
    if (dot == 0 || i / dot % 2 == 0) {
      const PathPixel& to = path[i];
      const PathPixel& from = i > 0 && dot == 0 ? path[i - 1] : to;
      addLine(pixels, from.x, from.y, to.x, to.y, color);
    }
}

// A probe's marker: a yellow disc with a black rim at its pixel, its letter above right.
void addMarker(std::vector<ViewPixel>& pixels, int x, int y, char letter) {
  const int r = probeMarkerRadius;
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      const int squared = dx * dx + dy * dy;
      if (squared > r * (r + 1)) continue;
      addPixel(pixels, x + dx, y + dy, squared >= (r - 1) * r ? markerRim : markerFill);
    }
  const uint8_t* glyph = font8x8[uint8_t(letter)];
  for (int row = 0; row < 8; ++row)
    for (int column = 0; column < 8; ++column)
      if (glyph[row] & (0x80 >> column)) addPixel(pixels, x + r + 2 + column, y - r - 8 + row, letterColor);
}

// The ruler from A to B with a tick across it at every grid step from A.
void addRuler(std::vector<ViewPixel>& pixels, int ax, int ay, int bx, int by) {
  addLine(pixels, ax, ay, bx, by, rulerColor);
  const double length = std::hypot(bx - ax, by - ay);
  if (length == 0) return;
  const double ux = (bx - ax) / length, uy = (by - ay) / length;
  const int step = gridSpacing(program.settings);
  for (double along = 0; along <= length; along += step) {
    const double x = ax + ux * along, y = ay + uy * along;
    addLine(pixels, x - uy * tickLength, y + ux * tickLength, x + uy * tickLength, y - ux * tickLength, rulerColor);
  }
}

// The number to three significant digits, 0 when its terms cancel.
std::string shown(double value, double terms) { return showValue(value, terms); }

// The sums at both probes.
void sumProbes(PointSums sums[2]) {
  for (int p = 0; p < 2; ++p) sums[p] = sumPoint(instruments.probeX[p], instruments.probeY[p]);
}

// The ruler's words: its length, in grid steps, its angle; with the voltmeter the field along it.
std::string rulerWords(const InstrumentReading& reading, const PointSums sums[2]) {
  const InstrumentTexts& words = texts().instruments;
  char text[200];
  const double steps = reading.length / gridSpacing(program.settings);
  std::snprintf(text, sizeof text, "AB = %s px = %s %s, %ld°", shown(reading.length, 0).c_str(), shown(steps, 0).c_str(),
                words.gridSteps, (std::lround(reading.degrees) + 360) % 360);
  if (!viewShown(View::voltmeter) || reading.onCharge[0] || reading.onCharge[1]) return text;
  const double terms = (sums[0].potentialTerms + sums[1].potentialTerms) * typedPerPotential;
  const std::string mean = reading.length == 0 ? "-" : shown(reading.meanField, terms / reading.length);
  const std::string middle = reading.middleOnCharge ? texts().probe.onCharge : shown(reading.middleField, 0);
  char field[200];
  std::snprintf(field, sizeof field, "   %s −ΔV/AB = %s, %s %s", words.alongRuler, mean.c_str(), words.atMiddle, middle.c_str());
  return text + std::string(field);
}

// The words of the test charge released last.
std::string pathWords() {
  const TestChargePath& path = program.testPath;
  const InstrumentTexts& words = texts().instruments;
  char text[200];
  std::snprintf(text, sizeof text, "%s q = %s, m = %s (%d, %d): %s, t = %s", words.released, shown(path.q, 0).c_str(),
                shown(path.m, 0).c_str(), path.startX, path.startY, words.pathEnds[std::clamp(path.end, 0, 3)],
                shown(path.ticks, 0).c_str());
  return text;
}

// The voltmeter's words.
std::string voltmeterWords(const InstrumentReading& reading, const PointSums sums[2]) {
  const TextTable& words = texts();
  std::string text;
  static const char* const names[] = {"A", "B"};
  for (int p = 0; p < 2; ++p) {
    char part[96];
    const int x = instruments.probeX[p], y = instruments.probeY[p];
    if (reading.onCharge[p])
      std::snprintf(part, sizeof part, "%s (%d, %d) %s   ", names[p], x, y, words.probe.onCharge);
    else
      std::snprintf(part, sizeof part, "%s (%d, %d) φ = %s   ", names[p], x, y,
                    shown(reading.potential[p], sums[p].potentialTerms * typedPerPotential).c_str());
    text += part;
  }
  if (reading.onCharge[0] || reading.onCharge[1]) return text;
  const double terms = (sums[0].potentialTerms + sums[1].potentialTerms) * typedPerPotential;
  const std::string voltage = shown(reading.voltage, terms);
  const std::string work = shown(reading.work, terms * std::fabs(instruments.testCharge));
  char part[160];
  std::snprintf(part, sizeof part, "ΔV = φB − φA = %s   %s W = qΔV = %s %s %s", voltage.c_str(), words.instruments.work,
                work.c_str(), words.instruments.forCharge, shown(instruments.testCharge, 0).c_str());
  return text + part;
}

}  // namespace

InstrumentReading readInstruments(int ax, int ay, int bx, int by, double q) {
  InstrumentReading reading;
  const PointSums sums[2] = {sumPoint(ax, ay), sumPoint(bx, by)};
  for (int p = 0; p < 2; ++p) {
    reading.onCharge[p] = sums[p].onCharge;
    reading.potential[p] = sums[p].potential * typedPerPotential;
  }
  reading.voltage = reading.potential[1] - reading.potential[0];
  reading.work = q * reading.voltage;
  reading.length = std::hypot(bx - ax, by - ay);
  reading.degrees = reading.length == 0 ? 0 : std::atan2(-(by - ay), bx - ax) * 180 / std::numbers::pi;
  if (reading.length > 0) reading.meanField = -reading.voltage / reading.length;
  const PointSums middle = sumPoint((ax + bx) / 2.0, (ay + by) / 2.0);
  reading.middleOnCharge = middle.onCharge;
  const double fieldX = middle.fieldX * typedPerPotential, fieldY = middle.fieldY * typedPerPotential;
  if (!middle.onCharge)
    reading.middleField = reading.length == 0 ? std::hypot(fieldX, fieldY)
                                              : (fieldX * (bx - ax) + fieldY * (by - ay)) / reading.length;
  return reading;
}

std::string describeInstruments(int, int) {
  if (videoMode != VideoMode::graphics) return "";
  const bool voltmeter = viewShown(View::voltmeter), ruler = viewShown(View::ruler);
  const bool released = !program.testPath.moved.empty();
  if (!voltmeter && !ruler && !released) return "";
  PointSums sums[2];
  sumProbes(sums);
  const InstrumentReading reading = readInstruments(instruments.probeX[0], instruments.probeY[0], instruments.probeX[1],
                                                    instruments.probeY[1], instruments.testCharge);
  std::string text;
  const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : "   |   ") + part; };
  if (voltmeter) add(voltmeterWords(reading, sums));
  if (ruler) add(rulerWords(reading, sums));
  if (released) add(pathWords());
  return text;
}

const Panel instrumentPanel{"instruments", PanelPlace::pointer, describeInstruments};

std::vector<ViewPixel> pathPixels() {
  std::vector<ViewPixel> pixels;
  if (heldCharge().index >= 0) return pixels;
  const TestChargePath& path = program.testPath;
  addPath(pixels, path.fieldLine, fieldLineColor, 2);
  addPath(pixels, path.moved, pathColor, 0);
  return pixels;
}

std::vector<ViewPixel> probePixels(bool withRuler) {
  std::vector<ViewPixel> pixels;
  const int* x = instruments.probeX;
  const int* y = instruments.probeY;
  if (withRuler) addRuler(pixels, x[0], y[0], x[1], y[1]);
  addMarker(pixels, x[0], y[0], 'A');
  addMarker(pixels, x[1], y[1], 'B');
  return pixels;
}

}  // namespace efield
