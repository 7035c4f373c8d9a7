// The computing core of the field-line tracer. Every real is a double; the sums run over
// the charges in table order and nothing is fused or reordered, so that the same charges
// always give the same picture.
#include "fieldlines/stepping.h"

#include <cmath>

#include "model/layout.h"

namespace efield {

// Opposite directions follow each other, so that every prefix a charge uses (4, 8, 10, 12
// or 16 entries) is symmetric about the charge.
const StartOffset StartOffsetTable[17] = {
    {0, 0},                                  // unused
    {-4, -4}, {4, 4},   {-4, 4}, {4, -4},    // the diagonals
    {4, 0},   {0, 4},   {0, -4}, {-4, 0},    // the axes
    {-4, 2},  {4, -2},  {4, 2},  {-4, -2},   // in between, near the x axis
    {2, 4},   {-2, -4}, {-2, 4}, {2, -4},    // in between, near the y axis
};

namespace {

// The real rounded to the nearest pixel, an exact half to the even neighbour.
int32_t roundToPixel(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

// Put the head on the start point of entry k of charge c.
void startLine(FieldLineState& state, const ChargeTable& charges, int c, int k) {
  const Charge& charge = charges.slots[c];
  state.pixelX = charge.x + StartOffsetTable[k].dx;
  state.pixelY = charge.y + StartOffsetTable[k].dy;
  state.headX = state.pixelX;
  state.headY = state.pixelY;
  state.watch = watchFrom(state.headX, state.headY);
}

// Whether the pixel lies outside the rectangle reaching boundPx beyond each screen edge.
bool outsideBound(int32_t x, int32_t y, int32_t boundPx) {
  return x < -boundPx || x > screenWidth + boundPx || y < -boundPx || y > screenHeight + boundPx;
}

// Start the next line of the source, or of the next charge, or mark the run done.
void startNextLine(FieldLineState& state, const ChargeTable& charges) {
  if (state.nextOffset <= state.lineCount) {
    startLine(state, charges, state.sourceIndex, state.nextOffset);
    ++state.nextOffset;
    return;
  }
  ++state.sourceIndex;
  if (state.sourceIndex > charges.chargeCount) {
    state.done = true;
    return;
  }
  state.lineCount = linesPerCharge(charges.slots[state.sourceIndex].q);
  startLine(state, charges, state.sourceIndex, 1);
  state.nextOffset = 2;
}

}  // namespace

int linesPerCharge(double q) {
  double a = std::fabs(q);
  if (a > 9.0) return 16;
  if (a > 7.0) return 12;
  if (a > 5.0) return 10;
  if (a > 3.0) return 8;
  return 4;
}

FieldSample sampleField(const ChargeTable& charges, double x, double y) {
  FieldSample sample;
  double sumX = 0, sumY = 0;
  for (int i = 1; i <= charges.chargeCount; ++i) {
    const Charge& charge = charges.slots[i];
    double dx = charge.x - x;
    double dy = charge.y - y;
    double r = std::sqrt(dx * dx + dy * dy);
    if (r > captureRadius) {
      double e = charge.q / (r * r);
      sumX += e * dx / r;
      sumY += e * dy / r;
    }
    if (r < noDrawRadius) sample.nearCharge = true;
    if (r < captureRadius) sample.captured = true;
  }
  double magnitude = std::sqrt(sumX * sumX + sumY * sumY);
  sample.strength = magnitude;
  if (magnitude == 0) magnitude = 0.000001;
  sample.stepX = sumX / magnitude;
  sample.stepY = sumY / magnitude;
  return sample;
}

LineStep stepHead(const ChargeTable& charges, double x, double y, int32_t boundPx) {
  const FieldSample sample = sampleField(charges, x, y);
  const double newX = x - sample.stepX, newY = y - sample.stepY;
  const int32_t pixelX = roundToPixel(newX), pixelY = roundToPixel(newY);
  const bool drawn = !sample.nearCharge && fieldLineArea.x1 < x && x < fieldLineArea.x2 && fieldLineArea.y1 < y &&
                     y < fieldLineArea.y2;
  return LineStep{newX, newY, pixelX, pixelY, drawn, sample.captured || outsideBound(pixelX, pixelY, boundPx)};
}

FieldLineState firstLine(const ChargeTable& charges) {
  FieldLineState state;
  state.lineCount = linesPerCharge(charges.slots[1].q);
  startLine(state, charges, 1, 1);
  return state;
}

std::vector<FieldLineState> lineStarts(const ChargeTable& charges) {
  std::vector<FieldLineState> starts;
  for (FieldLineState state = firstLine(charges); !state.done; startNextLine(state, charges)) starts.push_back(state);
  return starts;
}

bool takeStep(FieldLineState& state, const ChargeTable& charges, const LineStep& step, Segment& segment) {
  if (step.drawn) segment = Segment{state.pixelX, state.pixelY, step.pixelX, step.pixelY};
  state.pixelX = step.pixelX;
  state.pixelY = step.pixelY;
  state.headX = step.headX;
  state.headY = step.headY;
  if (step.ends) startNextLine(state, charges);
  return step.drawn;
}

bool traceStep(FieldLineState& state, const ChargeTable& charges, int32_t boundPx, Segment& segment) {
  if (state.done) return false;
  LineStep step = stepHead(charges, state.headX, state.headY, boundPx);
  endsLine(state.watch, step);
  return takeStep(state, charges, step, segment);
}

}  // namespace efield
