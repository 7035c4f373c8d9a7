#pragma once
// The computing core of the field-line tracer: the field at the head of a line, the
// one-pixel step, and the order in which the lines of every charge are traced.
// Draws nothing and reads no input.
#include <cstdint>

#include "shell/state.h"

// Offset of a line's start from its charge.
struct StartOffset {
  int dx, dy;
};
// The 16 start offsets, entries 1 to 16 (index 0 unused).
extern const StartOffset StartOffsetTable[17];

constexpr double noDrawRadius = 6.0;
constexpr double captureRadius = 2.0;

// The field at the head of a line.
struct FieldSample {
  double stepX = 0, stepY = 0;  // unit vector of the summed pull; the head moves by its negative
  double strength = 0;          // length of the summed pull, 0 where it vanishes
  bool nearCharge = false;      // some charge lies closer than noDrawRadius
  bool captured = false;        // some charge lies closer than captureRadius
};

// The state of one field-line run.
struct FieldLineState {
  int sourceIndex = 1;           // charge whose lines are traced
  int lineCount = 0;             // lines of that charge
  int nextOffset = 2;            // StartOffsetTable entry of its next line
  double headX = 0, headY = 0;   // head of the current line
  int32_t pixelX = 0, pixelY = 0;  // head rounded to pixels: end of the last segment
  bool done = false;             // the last line of the last charge has ended
};

// A segment to draw.
struct Segment {
  int32_t fromX, fromY, toX, toY;
};

// Lines started at a charge of value q: 4, 8, 10, 12 or 16.
int linesPerCharge(double q);
// The field at (x, y).
FieldSample sampleField(const ChargeTable& charges, double x, double y);
// Start the first line of charge 1 (chargeCount ≥ 1).
void startRun(FieldLineState& state, const ChargeTable& charges);
// One step of the current line; true when segment is to be drawn.
bool traceStep(FieldLineState& state, const ChargeTable& charges, int32_t boundPx, Segment& segment);
