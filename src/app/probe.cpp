#include "app/probe.h"

#include "app/editing.h"
#include "app/views.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "model/layout.h"
#include "model/settings.h"
#include "model/state.h"
#include "platform/display.h"
#include "platform/screen.h"

namespace efield {

namespace {

// Every number is shown to this many significant digits.
constexpr int shownDigits = 3;
// A sum whose terms cancel to less than this share of their sizes is 0: the rounding of
// twenty terms is about 1e-15 of them, and anything that small is far below the digits shown.
constexpr double cancelled = 1e-12;

// The potential and the field at a pixel, with the sizes of the terms that sum to them.
struct Reading {
  bool onCharge = false;        // the pixel lies on the marker of a charge
  double potential = 0, potentialTerms = 0;
  double fieldX = 0, fieldY = 0, fieldTerms = 0;  // screen axes, y downwards
};

// What the charges that act now give at (x, y): every counted charge but a new one whose
// value its prompt still asks for, just as a field line drawn now would see them.
// While a charge is held, the charges as the hand has them.
Reading readAt(double x, double y) {
  Reading reading;
  const ChargeTable charges = chargesInHand();
  const int acting = charges.chargeCount - (program.newChargePending ? 1 : 0);
  const int radius = program.settings.chargeRadius;
  for (int k = 1; k <= acting; ++k) {
    const Charge& charge = charges.slots[k];
    const double dx = x - charge.x, dy = y - charge.y;
    const double squared = dx * dx + dy * dy;
    // The marker's circles reach the pixels less than half a pixel beyond the radius.
    if (squared <= radius * (radius + 1)) {
      reading.onCharge = true;
      return reading;
    }
    const double distance = std::sqrt(squared);
    reading.potential += charge.q / distance;
    reading.potentialTerms += std::fabs(charge.q) / distance;
    const double field = charge.q / squared;
    reading.fieldX += field * dx / distance;
    reading.fieldY += field * dy / distance;
    reading.fieldTerms += std::fabs(field);
  }
  return reading;
}

// value to shownDigits significant digits without an exponent ("11.8", "0.200", "19800"),
// and "0" where its terms cancel.
std::string showNumber(double value, double terms) {
  if (std::fabs(value) <= cancelled * terms) return "0";
  char text[64];
  std::snprintf(text, sizeof text, "%.*e", shownDigits - 1, value);
  const double rounded = std::strtod(text, nullptr);
  const int exponent = std::atoi(std::strchr(text, 'e') + 1);
  std::snprintf(text, sizeof text, "%.*f", std::max(0, shownDigits - 1 - exponent), rounded);
  return text;
}

// An arrow for a direction of 0 to 359 degrees, counter-clockwise from the right.
const char* arrowFor(long degrees) {
  static const char* const arrows[] = {"→", "↗", "↑", "↖", "←", "↙", "↓", "↘"};
  return arrows[(degrees + 22) / 45 % 8];
}

}  // namespace

PointReading readPoint(int x, int y) {
  const Reading reading = readAt(x, y);
  PointReading point;
  point.onCharge = reading.onCharge;
  point.potential = reading.potential * typedPerPotential;
  point.strength = std::hypot(reading.fieldX, reading.fieldY) * typedPerPotential;
  if (point.strength != 0) point.degrees = std::atan2(-reading.fieldY, reading.fieldX) * 180 / std::numbers::pi;
  return point;
}

std::string describePoint(int x, int y) {
  if (videoMode != VideoMode::graphics || x < 0 || x >= screenWidth || y < workAreaTop || y >= screenHeight) return "";
  char text[160];
  if (const FieldZero* zero = zeroNear(x, y)) {
    // The potential at the zero itself, not at the pixel under the pointer.
    const Reading atZero = readAt(zero->x, zero->y);
    const std::string potential = showNumber(atZero.potential * typedPerPotential, atZero.potentialTerms * typedPerPotential);
    std::snprintf(text, sizeof text, "%s: x %.2f  y %.2f   φ = %s   E = 0", texts().probe.fieldZero, zero->x, zero->y,
                  potential.c_str());
    return text;
  }
  const Reading reading = readAt(x, y);
  if (reading.onCharge) {
    std::snprintf(text, sizeof text, "x %d  y %d   %s", x, y, texts().probe.onCharge);
    return text;
  }
  const std::string potential = showNumber(reading.potential * typedPerPotential, reading.potentialTerms * typedPerPotential);
  const double strength = std::hypot(reading.fieldX, reading.fieldY);
  const std::string field = showNumber(strength * typedPerPotential, reading.fieldTerms * typedPerPotential);
  if (field == "0") {
    std::snprintf(text, sizeof text, "x %d  y %d   φ = %s   E = 0", x, y, potential.c_str());
    return text;
  }
  // The angle is measured with y upwards; screen y grows downwards.
  const long degrees = (std::lround(std::atan2(-reading.fieldY, reading.fieldX) * 180 / std::numbers::pi) + 360) % 360;
  std::snprintf(text, sizeof text, "x %d  y %d   φ = %s   E = %s %s %ld° %s", x, y, potential.c_str(), field.c_str(),
                texts().probe.fieldTowards, degrees, arrowFor(degrees));
  return text;
}

int pointerStep() { return gridSpacing(program.settings); }

const Panel probePanel{"probe", PanelPlace::pointer, describePoint};

}  // namespace efield
