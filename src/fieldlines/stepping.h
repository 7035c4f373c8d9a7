#pragma once
// The computing core of the field-line tracer: the field at the head of a line, the
// one-pixel step, and the order in which the lines of every charge are traced.
// Draws nothing and reads no input.
#include <cstdint>
#include <vector>

#include "model/charges.h"

namespace efield {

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

// Brent's search for a cycle among the heads of one line. A line's path depends on its head
// alone (the pixel is the head rounded), so a head that comes back exactly means the line
// goes round the same steps for ever: it never ends and draws nothing new. The search keeps
// one head and compares every later one with it, and keeps the head reached after 1, 2, 4,
// 8, … steps, so that it finds a cycle of n steps within about twice the steps that lead
// into it plus 2n.
struct HeadCycleWatch {
  double keptX = 0, keptY = 0;  // the head kept to compare with
  uint64_t since = 0;           // steps made since it was kept
  uint64_t keepAfter = 1;       // the steps after which the next head is kept
};

// The state of one field-line run.
struct FieldLineState {
  int sourceIndex = 1;           // charge whose lines are traced
  int lineCount = 0;             // lines of that charge
  int nextOffset = 2;            // StartOffsetTable entry of its next line
  double headX = 0, headY = 0;   // head of the current line
  int32_t pixelX = 0, pixelY = 0;  // head rounded to pixels: end of the last segment
  HeadCycleWatch watch;          // the search for a cycle of the current line's heads
  bool done = false;             // the last line of the last charge has ended
};

// A segment to draw.
struct Segment {
  int32_t fromX, fromY, toX, toY;
};

// One step of a line: where its head goes and what the step means for the picture.
struct LineStep {
  double headX, headY;      // the head after the step
  int32_t pixelX, pixelY;   // that head rounded to pixels
  bool drawn;               // the segment from the previous pixel is drawn
  bool ends;                // the line ends: captured, its pixel beyond the bound, or (once
                            // endsLine has looked at it) its head back where it was before
};

// Lines started at a charge of value q: 4, 8, 10, 12 or 16.
int linesPerCharge(double q);
// The field at (x, y).
FieldSample sampleField(const ChargeTable& charges, double x, double y);
// The step of a head at (x, y) on its own: sampleField, the move, the drawing and the end test.
LineStep stepHead(const ChargeTable& charges, double x, double y, int32_t boundPx);
// A watch that starts at a line's first head (x, y).
inline HeadCycleWatch watchFrom(double x, double y) { return HeadCycleWatch{x, y, 0, 1}; }
// Whether step ends its line: it is captured or beyond the bound, or its head is one the line
// had before, so that the line would go round for ever; the step is then marked as ending.
// Every step of a line goes through here, in order, however it was made. Inline, as the
// lines traced ahead look at every step with it while they hold their lock.
inline bool endsLine(HeadCycleWatch& watch, LineStep& step) {
  if (step.ends) return true;
  // Compared as values: a head of -0 and one of +0 step alike.
  if (step.headX == watch.keptX && step.headY == watch.keptY) return step.ends = true;
  if (++watch.since == watch.keepAfter) {
    watch.keptX = step.headX;
    watch.keptY = step.headY;
    watch.since = 0;
    watch.keepAfter *= 2;
  }
  return false;
}
// The state at the first line of charge 1 (chargeCount ≥ 1).
FieldLineState firstLine(const ChargeTable& charges);
// The states in which the lines of a run start, in the order of the run.
std::vector<FieldLineState> lineStarts(const ChargeTable& charges);
// Move state by step, and start the next line when step ends this one; true when segment is to be drawn.
bool takeStep(FieldLineState& state, const ChargeTable& charges, const LineStep& step, Segment& segment);
// One step of the current line made on its own; true when segment is to be drawn.
bool traceStep(FieldLineState& state, const ChargeTable& charges, int32_t boundPx, Segment& segment);

}  // namespace efield
