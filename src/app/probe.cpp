#include "app/probe.h"

#include "app/views.h"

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

// An arrow for a direction of 0 to 359 degrees, counter-clockwise from the right.
const char* arrowFor(long degrees) {
  static const char* const arrows[] = {"→", "↗", "↑", "↖", "←", "↙", "↓", "↘"};
  return arrows[(degrees + 22) / 45 % 8];
}

}  // namespace

std::string describePoint(int x, int y) {
  if (videoMode != VideoMode::graphics || x < 0 || x >= screenWidth || y < workAreaTop || y >= screenHeight) return "";
  char text[160];
  if (const FieldZero* zero = zeroNear(x, y)) {
    // The potential at the zero itself, not at the pixel under the pointer.
    double phi = 0;
    for (int i = 1; i <= program.charges.chargeCount; ++i) {
      const Charge& charge = program.charges.slots[i];
      phi += charge.q / std::hypot(charge.x - zero->x, charge.y - zero->y);
    }
    std::snprintf(text, sizeof text, "%s: x %.2f  y %.2f   φ = %.5g   E = 0", texts().probe.fieldZero, zero->x, zero->y,
                  phi * typedPerPotential);
    return text;
  }
  const double potential = potentialAt(program.charges, x, y, tracerEpsilon) * typedPerPotential;
  const FieldSample field = sampleField(program.charges, x, y);
  if (field.strength == 0) {
    std::snprintf(text, sizeof text, "x %d  y %d   φ = %.5g   E = 0", x, y, potential);
    return text;
  }
  // The field points the way the head of a line moves, against the summed pull; screen y
  // grows downwards, the angle is measured with y upwards.
  const long degrees = (std::lround(std::atan2(field.stepY, -field.stepX) * 180 / std::numbers::pi) + 360) % 360;
  std::snprintf(text, sizeof text, "x %d  y %d   φ = %.5g   E = %.4g %s %ld° %s", x, y, potential,
                field.strength * typedPerPotential, texts().probe.fieldTowards, degrees, arrowFor(degrees));
  return text;
}
