// The zero points of the field against a search of its own: the winding of the field's
// direction round every one-pixel cell of the work area, which is ±1 round a cell that
// holds a zero and 0 round one that holds none. On random arrangements, on like pairs
// whose zero lies at an edge of the work area, and on small charges beside large ones,
// every zero the search finds must be found, and every zero marked must be one round which
// the field winds.
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fieldlines/fieldkernels.h"
#include "fieldlines/zeros.h"
#include "model/charges.h"
#include "model/layout.h"
#include "platform/screen.h"

namespace efield {

namespace {

constexpr double pi = 3.14159265358979323846;
const Rect workArea{0, workAreaTop, screenWidth - 1, screenHeight - 1};
// px: a zero this close to a charge lies under its marker; the finder leaves out those within 1 px.
constexpr double besideCharge = 2.0;

// The direction of Coulomb's field of charges at (x, y), in radians.
double fieldAngle(const ChargeTable& charges, double x, double y) {
  double ex = 0, ey = 0;
  for (int i = 1; i <= charges.chargeCount; ++i) {
    const Charge& c = charges.slots[i];
    const double dx = x - c.x, dy = y - c.y, d = std::sqrt(dx * dx + dy * dy);
    ex += c.q * dx / (d * d * d);
    ey += c.q * dy / (d * d * d);
  }
  return std::atan2(ey, ex);
}

double distanceToCharges(const ChargeTable& charges, double x, double y) {
  double nearest = INFINITY;
  for (int i = 1; i <= charges.chargeCount; ++i) nearest = std::min(nearest, std::hypot(charges.slots[i].x - x, charges.slots[i].y - y));
  return nearest;
}

// The turns of the field's direction round the square of half-width half about (x, y),
// sampled at points spaced half / n apart along its sides, in whole turns.
double windingRound(const ChargeTable& charges, double x, double y, double half, int n) {
  double turns = 0, last = fieldAngle(charges, x - half, y - half);
  const double corners[5][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
  for (int side = 0; side < 4; ++side)
    for (int k = 1; k <= 2 * n; ++k) {
      const double t = double(k) / (2 * n);
      const double px = corners[side][0] + (corners[side + 1][0] - corners[side][0]) * t;
      const double py = corners[side][1] + (corners[side + 1][1] - corners[side][1]) * t;
      const double angle = fieldAngle(charges, x + half * px, y + half * py);
      turns += std::remainder(angle - last, 2 * pi);
      last = angle;
    }
  return turns / (2 * pi);
}

// The centres of the one-pixel cells (corners at half pixels) round which the field's
// direction winds, over the area and one cell beyond it: from the corners alone, and along
// finely sampled sides near a charge, where the field turns fast. Cells beside a charge are
// left out, as the charge itself winds the field.
std::vector<FieldZero> windingCells(const ChargeTable& charges, const Rect& area) {
  const int columns = area.x2 - area.x1 + 4, rows = area.y2 - area.y1 + 4;
  std::vector<double> angle(size_t(columns) * rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) angle[size_t(r) * columns + c] = fieldAngle(charges, area.x1 - 1.5 + c, area.y1 - 1.5 + r);
  const auto turn = [](double from, double to) { return std::remainder(to - from, 2 * pi); };
  std::vector<FieldZero> cells;
  for (int r = 0; r + 1 < rows; ++r)
    for (int c = 0; c + 1 < columns; ++c) {
      const double x = area.x1 - 1 + c, y = area.y1 - 1 + r, nearest = distanceToCharges(charges, x, y);
      if (nearest <= besideCharge) continue;
      const double a = angle[size_t(r) * columns + c], b = angle[size_t(r) * columns + c + 1];
      const double d = angle[size_t(r + 1) * columns + c + 1], e = angle[size_t(r + 1) * columns + c];
      const double winding = nearest < 3 * besideCharge ? windingRound(charges, x, y, 0.5, 32)
                                                        : (turn(a, b) + turn(b, d) + turn(d, e) + turn(e, a)) / (2 * pi);
      if (std::lround(winding) != 0) cells.push_back(FieldZero{x, y});
    }
  return cells;
}

bool inCell(const FieldZero& zero, const FieldZero& cell) {
  return std::fabs(zero.x - cell.x) <= 1 && std::fabs(zero.y - cell.y) <= 1;
}

// The charges, for a message.
std::string describe(const ChargeTable& charges) {
  std::string text = "; charges";
  for (int i = 1; i <= charges.chargeCount; ++i) {
    const Charge& c = charges.slots[i];
    text += " (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.q) + ")";
  }
  return text;
}

struct Tally {
  int arrangements = 0, zeros = 0, missed = 0, falseZeros = 0;
};

// Compare the finder with the winding search on charges; tell of each difference.
void compare(const ChargeTable& charges, const std::string& name, Tally& tally) {
  const std::vector<FieldZero> found = findFieldZeros(charges, workArea, fastestPullKernel());
  const std::vector<FieldZero> cells = windingCells(charges, workArea);
  ++tally.arrangements;
  for (const FieldZero& cell : cells) {
    // Only cells wholly inside the area hold a zero that must be found.
    if (cell.x < workArea.x1 + 1 || cell.x > workArea.x2 - 1 || cell.y < workArea.y1 + 1 || cell.y > workArea.y2 - 1) continue;
    ++tally.zeros;
    bool hit = false;
    for (const FieldZero& zero : found) hit = hit || inCell(zero, cell);
    if (!hit) {
      ++tally.missed;
      ADD_FAILURE() << name << ": the zero in the cell at " << cell.x << ", " << cell.y << " is not found" << describe(charges);
    }
  }
  // A zero marked is one where the field winds round a small square about it.
  for (const FieldZero& zero : found) {
    if (std::lround(windingRound(charges, zero.x, zero.y, 0.75, 32)) == 0 && distanceToCharges(charges, zero.x, zero.y) > besideCharge) {
      ++tally.falseZeros;
      ADD_FAILURE() << name << ": a zero is marked at " << zero.x << ", " << zero.y << " where the field winds round none"
                    << describe(charges);
    }
  }
}

ChargeTable tableOf(const std::vector<Charge>& charges) {
  ChargeTable table;
  for (const Charge& charge : charges) table.slots[++table.chargeCount] = charge;
  return table;
}

// A typed value from -99 to 99 other than 0, as the charge it is stored as.
double randomCharge(std::mt19937& rng) {
  const int typed = int(rng() % 198) - 99;
  return (typed >= 0 ? typed + 1 : typed) / 10.0;
}

TEST(FieldZeros, EveryZeroOfTheWindingSearchIsFoundAndNoOther) {
  std::mt19937 rng(34);
  Tally tally;
  // Anywhere: 2 to 6 charges over the work area.
  for (int n = 0; n < 100; ++n) {
    std::vector<Charge> charges;
    const int count = 2 + int(rng() % 5);
    for (int i = 0; i < count; ++i)
      charges.push_back({int16_t(rng() % screenWidth), int16_t(workAreaTop + rng() % (screenHeight - workAreaTop)), randomCharge(rng)});
    compare(tableOf(charges), "random " + std::to_string(n), tally);
  }
  // Like pairs along an edge, their zero between them a few pixels from it or on it.
  for (int n = 0; n < 80; ++n) {
    const double q = (1 + int(rng() % 99)) / 10.0, ratio = 0.5 + (rng() % 100) / 100.0;
    const int gap = 20 + int(rng() % 120), along = 80 + int(rng() % 400), depth = int(rng() % 8);
    std::vector<Charge> charges;
    switch (n % 4) {
      case 0: charges = {{int16_t(along), int16_t(workAreaTop + depth), q}, {int16_t(along + gap), int16_t(workAreaTop + depth), q * ratio}}; break;
      case 1: charges = {{int16_t(along), int16_t(screenHeight - 1 - depth), q}, {int16_t(along + gap), int16_t(screenHeight - 1 - depth), q * ratio}}; break;
      case 2: charges = {{int16_t(depth), int16_t(along / 2 + workAreaTop), q}, {int16_t(depth), int16_t(along / 2 + workAreaTop + gap / 2), q * ratio}}; break;
      default: charges = {{int16_t(screenWidth - 1 - depth), int16_t(along / 2 + workAreaTop), q}, {int16_t(screenWidth - 1 - depth), int16_t(along / 2 + workAreaTop + gap / 2), q * ratio}}; break;
    }
    compare(tableOf(charges), "edge pair " + std::to_string(n), tally);
  }
  // A small charge 6 to 30 px from a large one of its sign: their zero 1 to 6 px beside the small one.
  for (int n = 0; n < 80; ++n) {
    const double large = (60 + int(rng() % 40)) / 10.0 * (n % 2 ? -1 : 1), small = (1 + int(rng() % 20)) / 10.0 * (n % 2 ? -1 : 1);
    const double angle = (rng() % 360) * pi / 180, distance = 6 + rng() % 25;
    const int16_t x = int16_t(100 + rng() % 440), y = int16_t(workAreaTop + 40 + rng() % 320);
    compare(tableOf({{x, y, large}, {int16_t(std::lround(x + distance * std::cos(angle))), int16_t(std::lround(y + distance * std::sin(angle))), small}}),
            "small beside large " + std::to_string(n), tally);
  }
  std::printf("%d arrangements, %d zeros of the winding search, %d missed, %d false\n", tally.arrangements, tally.zeros,
              tally.missed, tally.falseZeros);
  EXPECT_GT(tally.zeros, tally.arrangements / 2) << "the arrangements must have zeros to find";
}

// The two arrangements a class found wanting: a zero on the bottom row between two equal
// charges, and one 4.65 px beside a small charge next to a large one.
TEST(FieldZeros, AtTheBottomEdgeAndBesideASmallCharge) {
  struct Case {
    const char* name;
    std::vector<Charge> charges;
    double x, y;
  };
  const Case cases[] = {
      {"pair on the bottom row", {{250, 478, 3.0}, {350, 478, 3.0}}, 300, 478},
      {"small beside large", {{300, 280, 9.9}, {315, 280, 2.0}}, 
       // 9.9 / (x - 300)² = 2 / (315 - x)²: x = 315 - 15 s / (1 + s) with s = √(2 / 9.9).
       315 - 15 * std::sqrt(2.0 / 9.9) / (1 + std::sqrt(2.0 / 9.9)), 280},
  };
  for (const Case& c : cases) {
    const std::vector<FieldZero> zeros = findFieldZeros(tableOf(c.charges), workArea, fastestPullKernel());
    bool found = false;
    for (const FieldZero& zero : zeros) found = found || (std::fabs(zero.x - c.x) < 1e-6 && std::fabs(zero.y - c.y) < 1e-6);
    EXPECT_TRUE(found) << c.name << ": no zero at " << c.x << ", " << c.y;
  }
}

}  // namespace

}  // namespace efield
