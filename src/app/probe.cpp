#include "app/probe.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "equipotential/potential.h"
#include "equipotential/potentialfield.h"
#include "fieldlines/stepping.h"
#include "model/layout.h"
#include "model/state.h"
#include "platform/display.h"
#include "platform/screen.h"

namespace {

// A typed potential U is kept as U × 2 / 1000 and a typed charge v as v / 10: potentials
// and fields are shown in the units of what is typed.
constexpr double typedPerPotential = 1000.0 / 2;

// An arrow for a direction of 0 to 359 degrees, counter-clockwise from the right.
const char* arrowFor(long degrees) {
  static const char* const arrows[] = {"→", "↗", "↑", "↖", "←", "↙", "↓", "↘"};
  return arrows[(degrees + 22) / 45 % 8];
}

}  // namespace

PointReading readPoint(const ChargeTable& charges, int x, int y) {
  PointReading reading;
  reading.potential = potentialAt(charges, x, y, tracerEpsilon) * typedPerPotential;
  const FieldSample field = sampleField(charges, x, y);
  reading.strength = field.strength * typedPerPotential;
  // The field points the way the head of a line moves, against the summed pull; screen y
  // grows downwards, the angle is measured with y upwards.
  if (field.strength != 0) reading.degrees = std::atan2(field.stepY, -field.stepX) * 180 / std::numbers::pi;
  return reading;
}

std::string describePoint(int x, int y) {
  if (videoMode != VideoMode::graphics || x < 0 || x >= screenWidth || y < workAreaTop || y >= screenHeight) return "";
  const PointReading reading = readPoint(program.charges, x, y);
  char text[160];
  if (reading.strength == 0) {
    std::snprintf(text, sizeof text, "x %d  y %d   φ = %.5g   E = 0", x, y, reading.potential);
    return text;
  }
  const long degrees = (std::lround(reading.degrees) + 360) % 360;
  std::snprintf(text, sizeof text, "x %d  y %d   φ = %.5g   E = %.4g %s %ld° %s", x, y, reading.potential,
                reading.strength, texts().probe.fieldTowards, degrees, arrowFor(degrees));
  return text;
}
