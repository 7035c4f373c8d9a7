#include "app/motion.h"

#include <algorithm>
#include <cmath>

#include "app/views.h"
#include "model/layout.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/pace.h"
#include "ui/mouse.h"
#include "ui/screen.h"

namespace efield {

namespace {

// A step of the integration moves the charge about this far, and lasts at most maxStep:
// a tenth of a pixel keeps the energy to a few parts in a million over a path across the
// screen, at a few thousand sums of the charges' fields.
constexpr double stepPx = 0.1;
constexpr double maxStep = 0.25;  // ticks
// A step of the field line beside it, in pixels of its length.
constexpr double lineStepPx = 0.5;

// Whether (x, y) lies on a charge's marker, as the probe sees it.
bool onMarker(const ChargeTable& charges, int radius, double x, double y) {
  for (int k = 1; k <= charges.chargeCount; ++k) {
    const double dx = x - charges.slots[k].x, dy = y - charges.slots[k].y;
    if (dx * dx + dy * dy <= radius * (radius + 1)) return true;
  }
  return false;
}

// Whether (x, y) is off the work area.
bool offWorkArea(double x, double y) { return x < 0 || x > screenWidth - 1 || y < workAreaTop || y > screenHeight - 1; }

// The acceleration of the motion's charge at (x, y).
void accelerationAt(const Motion& motion, double x, double y, double& ax, double& ay) {
  double potential = 0, fieldX = 0, fieldY = 0;
  fieldAt(motion.charges, x, y, potential, fieldX, fieldY);
  ax = motion.q * fieldX / motion.m;
  ay = motion.q * fieldY / motion.m;
}

// One step of velocity Verlet, its length chosen from the speed and the acceleration at
// its start so that it moves about stepPx.
void stepVerlet(Motion& motion) {
  const double speed = std::hypot(motion.vx, motion.vy), pull = std::hypot(motion.ax, motion.ay);
  double dt = maxStep;
  if (speed > 0) dt = std::min(dt, stepPx / speed);
  if (pull > 0) dt = std::min(dt, std::sqrt(2 * stepPx / pull));
  const double halfX = motion.vx + motion.ax * dt / 2, halfY = motion.vy + motion.ay * dt / 2;
  const double x = motion.x + halfX * dt, y = motion.y + halfY * dt;
  motion.length += std::hypot(x - motion.x, y - motion.y);
  motion.x = x;
  motion.y = y;
  motion.ticks += dt;
  accelerationAt(motion, x, y, motion.ax, motion.ay);
  motion.vx = halfX + motion.ax * dt / 2;
  motion.vy = halfY + motion.ay * dt / 2;
}

// The end a motion has come to at its position and time.
MotionEnd endOf(const Motion& motion) {
  if (onMarker(motion.charges, motion.radius, motion.x, motion.y)) return MotionEnd::onCharge;
  if (offWorkArea(motion.x, motion.y)) return MotionEnd::offScreen;
  if (motion.ticks >= longestMotionTicks || motion.length >= longestMotionPath) return MotionEnd::bound;
  return MotionEnd::going;
}

// Add the pixel (x, y) to pixels unless it is the last one there.
void addPixel(std::vector<PathPixel>& pixels, double x, double y) {
  const PathPixel pixel{int16_t(std::lround(x)), int16_t(std::lround(y))};
  if (pixels.empty() || !(pixels.back() == pixel)) pixels.push_back(pixel);
}

// The unit direction of the field at (x, y) times sign; false where there is none.
bool directionAt(const ChargeTable& charges, double x, double y, double sign, double& ux, double& uy) {
  double potential = 0, fieldX = 0, fieldY = 0;
  fieldAt(charges, x, y, potential, fieldX, fieldY);
  const double strength = std::hypot(fieldX, fieldY);
  if (strength == 0) return false;
  ux = sign * fieldX / strength;
  uy = sign * fieldY / strength;
  return true;
}

// Whether the left button was released exactly once since the last query, on the Stop area.
bool stopClicked() {
  ButtonReport report;
  queryButtonRelease(0, report);
  return report.count == 1 && hitsRect(stopArea, report.x, report.y);
}

}  // namespace

void fieldAt(const ChargeTable& charges, double x, double y, double& potential, double& fieldX, double& fieldY) {
  potential = fieldX = fieldY = 0;
  for (int k = 1; k <= charges.chargeCount; ++k) {
    const Charge& charge = charges.slots[k];
    const double dx = x - charge.x, dy = y - charge.y;
    const double distance = std::sqrt(dx * dx + dy * dy);
    if (distance == 0) continue;
    potential += charge.q / distance;
    const double field = charge.q / (distance * distance * distance);
    fieldX += field * dx;
    fieldY += field * dy;
  }
  potential *= typedPerPotential;
  fieldX *= typedPerPotential;
  fieldY *= typedPerPotential;
}

Motion startMotion(const ChargeTable& charges, int radius, const LaunchStart& start) {
  Motion motion;
  motion.charges = charges;
  motion.radius = radius;
  motion.q = start.q;
  motion.m = start.m;
  motion.x = start.x;
  motion.y = start.y;
  motion.vx = start.vx;
  motion.vy = start.vy;
  accelerationAt(motion, motion.x, motion.y, motion.ax, motion.ay);
  motion.end = endOf(motion);
  return motion;
}

void advanceMotion(Motion& motion) {
  const double fromX = motion.x, fromY = motion.y, fromTicks = motion.ticks;
  while (motion.end == MotionEnd::going) {
    stepVerlet(motion);
    motion.end = endOf(motion);
    if (std::fabs(motion.x - fromX) >= 1 || std::fabs(motion.y - fromY) >= 1 || motion.ticks - fromTicks >= 1) return;
  }
}

double motionEnergy(const Motion& motion) {
  double potential = 0, fieldX = 0, fieldY = 0;
  fieldAt(motion.charges, motion.x, motion.y, potential, fieldX, fieldY);
  return motion.m * (motion.vx * motion.vx + motion.vy * motion.vy) / 2 + motion.q * potential;
}

std::vector<PathPixel> traceFieldLineThrough(const ChargeTable& charges, int radius, double x, double y, double sign) {
  std::vector<PathPixel> pixels;
  addPixel(pixels, x, y);
  // Fourth-order Runge-Kutta along the field's direction, a step of lineStepPx at a time.
  for (double length = 0; length < longestMotionPath; length += lineStepPx) {
    double k1x, k1y, k2x, k2y, k3x, k3y, k4x, k4y;
    const double h = lineStepPx;
    if (!directionAt(charges, x, y, sign, k1x, k1y) || !directionAt(charges, x + h / 2 * k1x, y + h / 2 * k1y, sign, k2x, k2y) ||
        !directionAt(charges, x + h / 2 * k2x, y + h / 2 * k2y, sign, k3x, k3y) ||
        !directionAt(charges, x + h * k3x, y + h * k3y, sign, k4x, k4y))
      break;
    x += h / 6 * (k1x + 2 * k2x + 2 * k3x + k4x);
    y += h / 6 * (k1y + 2 * k2y + 2 * k3y + k4y);
    if (onMarker(charges, radius, x, y) || offWorkArea(x, y)) break;
    addPixel(pixels, x, y);
  }
  return pixels;
}

double closestApproach(const ChargeTable& charges, int radius, const LaunchStart& start, double x, double y) {
  Motion motion = startMotion(charges, radius, start);
  double closest = std::hypot(motion.x - x, motion.y - y);
  while (motion.end == MotionEnd::going) {
    const double fromX = motion.x, fromY = motion.y;
    advanceMotion(motion);
    // The nearest point of the straight piece from the last point drawn to this one.
    const double dx = motion.x - fromX, dy = motion.y - fromY, piece = dx * dx + dy * dy;
    const double along = piece > 0 ? std::clamp(((x - fromX) * dx + (y - fromY) * dy) / piece, 0.0, 1.0) : 0;
    closest = std::min(closest, std::hypot(fromX + along * dx - x, fromY + along * dy - y));
  }
  return closest;
}

void runTestCharge(const LaunchStart& start) {
  TestChargePath& path = program.testPath;
  path = TestChargePath{};
  path.startX = int16_t(start.x);
  path.startY = int16_t(start.y);
  path.q = start.q;
  path.m = start.m;
  Motion motion = startMotion(program.charges, program.settings.chargeRadius, start);
  addPixel(path.moved, motion.x, motion.y);
  path.end = int(motion.end);
  // A positive charge is pushed along the field, a negative one against it.
  path.fieldLine = traceFieldLineThrough(program.charges, program.settings.chargeRadius, start.x, start.y, start.q > 0 ? 1 : -1);
  showStopButton();
  bool finished = motion.end != MotionEnd::going;
  while (!finished) {
    advanceMotion(motion);
    addPixel(path.moved, motion.x, motion.y);
    path.end = int(motion.end);
    path.ticks = motion.ticks;
    finished = motion.end != MotionEnd::going;
    // As in a field-line run: the mouse is queried on every pass so that a click on Stop
    // is used up here, and a waiting key is only looked at.
    if (stopClicked()) finished = true;
    if (keyPressed()) finished = true;
  }
}

}  // namespace efield
