#pragma once
// A test charge set loose among the placed charges: its motion, integrated by velocity
// Verlet (kick, drift, kick), which keeps the energy ½mv² + qφ to within a small error
// that swings about its start and does not grow, unlike the plain steps of a field line;
// the field line through its start, for comparison; and the run that draws its path
// into the views' overlay at the program's pace, under the Stop button.
#include <vector>

#include "model/charges.h"
#include "model/state.h"
#include "platform/instruments.h"

namespace efield {

// How a motion stands.
enum class MotionEnd {
  going,      // still moving
  onCharge,   // it has reached a charge's marker
  offScreen,  // it has left the work area
  bound,      // it has moved as long or as far as a path may
};

// A test charge's motion, in pixels and ticks and the units the user types (φ as the
// probe shows it, a test charge's q as a typed charge).
struct Motion {
  ChargeTable charges;   // the charges that act on it
  int radius = 4;        // their markers' radius
  double q = 1, m = 1;   // its charge and mass
  double x = 0, y = 0;   // where it is
  double vx = 0, vy = 0; // its velocity, px per tick
  double ax = 0, ay = 0; // its acceleration there, px per tick²
  double ticks = 0;      // its time since the start
  double length = 0;     // the length of its path
  MotionEnd end = MotionEnd::going;
};

// A path may last this many ticks and run this many pixels at most.
constexpr double longestMotionTicks = 20000;
constexpr double longestMotionPath = 4000;

// The motion of a test charge released as start says among charges of marker radius radius.
Motion startMotion(const ChargeTable& charges, int radius, const LaunchStart& start);
// Move on to where it is drawn next: a pixel further, or a tick later, or its end.
void advanceMotion(Motion& motion);
// Its energy now: ½mv² + qφ.
double motionEnergy(const Motion& motion);
// The potential and the field at (x, y) in the units typed (the field in screen axes).
void fieldAt(const ChargeTable& charges, double x, double y, double& potential, double& fieldX, double& fieldY);
// The pixels of the field line through (x, y), followed along the field (or against it
// for a negative sign) up to a charge, the screen's edge or longestMotionPath.
std::vector<PathPixel> traceFieldLineThrough(const ChargeTable& charges, int radius, double x, double y, double sign);
// How close the test charge released as start comes to (x, y), in pixels, on its whole path.
double closestApproach(const ChargeTable& charges, int radius, const LaunchStart& start, double x, double y);

// Release the test charge asked for: its path and the field line through its start are
// drawn into the overlay as it moves, one pixel at each step of the program's two polls,
// until it ends or a key or Stop ends it; the path stays shown until the work area is
// drawn afresh.
void runTestCharge(const LaunchStart& start);

}  // namespace efield
