#pragma once
// The probe: what the program knows about a pixel of the work area, for a host to show
// beside the screen (never on it) while the pointer moves over it.
#include <string>

#include "model/charges.h"

// What the probe reads at a pixel, in the units the user types.
struct PointReading {
  double potential = 0;  // φ as the equipotential tracer computes it
  double strength = 0;   // E as the field-line stepping samples it, 0 where it vanishes
  double degrees = 0;    // its direction in degrees counter-clockwise from the right (y upwards), -180 to 180
};

// The probe's reading of the field of charges at pixel (x, y).
PointReading readPoint(const ChargeTable& charges, int x, int y);

// The probe's line for pixel (x, y): its position, the potential as the equipotential tracer
// computes it, and the strength and direction of the field as the field-line stepping
// samples it, in the units the user types (a charge typed 10 has potential 10 at 50 px).
// Empty outside the work area and on the text screen.
std::string describePoint(int x, int y);
