#pragma once
// The probe: what the program knows about a pixel of the work area, a panel that a backend
// shows beside the screen (never on it) while the pointer moves over it; and the step by
// which a backend's keyboard pointer moves with Shift.
#include <string>

#include "platform/panels.h"

namespace efield {

// What the probe reads at a pixel, in the units the user types, from the charges that act
// now (as describePoint shows them).
struct PointReading {
  bool onCharge = false;  // the pixel lies on a charge's marker: nothing else is read
  double potential = 0;   // φ
  double strength = 0;    // E
  double degrees = 0;     // its direction in degrees counter-clockwise from the right (y upwards), -180 to 180
};

// The probe's reading at pixel (x, y).
PointReading readPoint(int x, int y);

// The sums behind a reading at a point, in the program's own units (×500 for the units
// typed), with the sizes of the terms that make them (to tell a cancelled sum from a small one).
struct PointSums {
  bool onCharge = false;        // the point lies on the marker of a charge
  double potential = 0, potentialTerms = 0;
  double fieldX = 0, fieldY = 0, fieldTerms = 0;  // screen axes, y downwards
};
// The sums at (x, y) of the charges that act now, just as a field line drawn now would see them
// (while a charge is held, the charges as the hand has them).
PointSums sumPoint(double x, double y);
// value to three significant digits without an exponent ("11.8", "0.200", "19800"), and
// "0" where the terms of its sum, of size terms, cancel.
std::string showValue(double value, double terms);

// The probe's line for pixel (x, y): its position, the potential and the strength and
// direction of the field of the charges that act on a field line drawn now (not a new one
// whose value is still being typed), in the units the user types (a charge typed 10 has
// potential 10 at 50 px), to three significant digits, 0 where the charges cancel; on a
// charge's marker only that it is on a charge. On a zero point of the field while the zero
// points are shown, that point's position and potential. Empty outside the work area and on
// the text screen.
std::string describePoint(int x, int y);
// The probe's panel beside the screen: describePoint for the pixel under the pointer.
extern const Panel probePanel;
// The pixels of a Shift step of the keyboard's pointer: the grid's spacing.
int pointerStep();

}  // namespace efield
