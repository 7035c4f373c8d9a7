// The checks of a task on the program's state, each against a calculation of its own here:
// the potential as the sum of 500 q / d, the field as the sum of 500 q (P − C) / d³, its
// direction counter-clockwise from the right with y upwards. Every check is tried just inside and just outside its
// tolerance, and a whole number (a count, a total) exactly at it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lesson/check.h"
#include "model/state.h"
#include "scenario.h"
#include "session/script.h"

namespace efield {

namespace {

// Three charges, placed after the title: +10 at (200, 280), -25 at (420, 200), +7 at (300, 400).
const char* const placed = "key Space\nclick 200 280\ntype 10\nkey Enter\nclick 420 200\ntype -25\nkey Enter\n"
                           "click 300 400\ntype 7\nkey Enter\n";
struct Placed {
  int x, y, typed;
};
const Placed charges[] = {{200, 280, 10}, {420, 200, -25}, {300, 400, 7}};

double potentialHere(int x, int y) {
  double sum = 0;
  for (const Placed& c : charges) {
    const double dx = c.x - x, dy = c.y - y;
    sum += 500 * (c.typed / 10.0) / std::sqrt(dx * dx + dy * dy);
  }
  return sum;
}

// The field at (x, y) as x and y components, y downwards.
void fieldHere(int x, int y, double& ex, double& ey) {
  ex = ey = 0;
  for (const Placed& c : charges) {
    const double dx = x - c.x, dy = y - c.y, d = std::sqrt(dx * dx + dy * dy);
    ex += 500 * (c.typed / 10.0) * dx / (d * d * d);
    ey += 500 * (c.typed / 10.0) * dy / (d * d * d);
  }
}

double strengthHere(int x, int y) {
  double ex, ey;
  fieldHere(x, y, ex, ey);
  return std::hypot(ex, ey);
}

// Degrees from 0 to 360.
double directionHere(int x, int y) {
  double ex, ey;
  fieldHere(x, y, ex, ey);
  return std::fmod(std::atan2(-ey, ex) * 180 / std::numbers::pi + 360, 360);
}

// A number as a check line writes it, to the last bit.
std::string exact(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// How close a test charge q of mass m released at rest at (x, y) comes to (toX, toY), by
// fourth-order Runge-Kutta in steps of a thousandth of a tick up to the time given (it
// leaves the screen well before), checked at every step.
double closestHere(double x, double y, double q, double m, double toX, double toY, double ticks) {
  double s[4] = {x, y, 0, 0}, closest = std::hypot(x - toX, y - toY);
  const auto slope = [&](const double* at, double* out) {
    double ex, ey;
    // fieldHere takes whole pixels; the motion runs between them.
    ex = ey = 0;
    for (const Placed& c : charges) {
      const double dx = at[0] - c.x, dy = at[1] - c.y, d = std::sqrt(dx * dx + dy * dy);
      ex += 500 * (c.typed / 10.0) * dx / (d * d * d);
      ey += 500 * (c.typed / 10.0) * dy / (d * d * d);
    }
    out[0] = at[2], out[1] = at[3], out[2] = q * ex / m, out[3] = q * ey / m;
  };
  const double h = 1e-3;
  for (double t = 0; t < ticks; t += h) {
    double k[4][4], tmp[4];
    slope(s, k[0]);
    for (int stage = 1; stage < 4; ++stage) {
      const double f = stage == 3 ? h : h / 2;
      for (int i = 0; i < 4; ++i) tmp[i] = s[i] + f * k[stage - 1][i];
      slope(tmp, k[stage]);
    }
    for (int i = 0; i < 4; ++i) s[i] += h / 6 * (k[0][i] + 2 * k[1][i] + 2 * k[2][i] + k[3][i]);
    closest = std::min(closest, std::hypot(s[0] - toX, s[1] - toY));
    if (s[0] < 0 || s[0] > 639 || s[1] < 0 || s[1] > 479) break;
  }
  return closest;
}

// The tolerance of a case as a part of the reading's distance from the wanted value: a
// little more puts the reading inside it, a little less outside.
constexpr double inside = 1 + 1e-6, outside = 1 - 1e-6;

struct CheckCase {
  std::string name;
  std::string line;  // the check line
  bool passed;       // what it should say of the three charges
};

std::vector<CheckCase> checkCases() {
  std::vector<CheckCase> cases;
  const auto both = [&](const std::string& name, auto lineFor) {
    cases.push_back({name + "Inside", lineFor(inside), true});
    cases.push_back({name + "Outside", lineFor(outside), false});
  };
  // The count and the total are whole numbers: at the bound passes, one past it fails.
  cases.push_back({"ChargesExactly", "check charges 3", true});
  cases.push_back({"ChargesOneShort", "check charges 4", false});
  cases.push_back({"ChargesWithinRange", "check charges 3 20", true});
  cases.push_back({"ChargesAboveRange", "check charges 1 2", false});
  cases.push_back({"TotalExact", "check total -8", true});
  cases.push_back({"TotalAtItsTolerance", "check total -5 ± 3", true});
  cases.push_back({"TotalPastItsTolerance", "check total -5 ± 2.999", false});
  cases.push_back({"TotalWithoutTolerance", "check total -7", false});
  // The potential, the strength and the direction at pixels near and far from the charges,
  // the wanted value put the tolerance above and below the reading.
  for (const auto& [x, y] : {std::pair{320, 240}, std::pair{205, 283}, std::pair{600, 450}}) {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    const double phi = potentialHere(x, y), e = strengthHere(x, y), degrees = directionHere(x, y);
    both("PotentialAbove" + std::to_string(x), [&](double f) {
      return "check potential " + at + " = " + exact(phi + 0.25) + " ± " + exact(0.25 * f);
    });
    both("PotentialBelow" + std::to_string(x), [&](double f) {
      return "check potential " + at + " " + exact(phi - 1.5) + " +- " + exact(1.5 * f);
    });
    both("FieldZero" + std::to_string(x), [&](double f) { return "check field " + at + " zero ± " + exact(e * f); });
    both("Strength" + std::to_string(x), [&](double f) {
      return "check field " + at + " strength " + exact(e * 1.1) + " ± " + exact(e * 0.1 * f);
    });
    // Directions around the circle: 350° apart is 10° apart.
    both("Direction" + std::to_string(x), [&](double f) {
      return "check field " + at + " direction = " + exact(std::fmod(degrees + 350, 360)) + " ± " + exact(10 * f);
    });
  }
  // Two and three points: the spread of their potentials, and their distance to a value.
  const double a = potentialHere(320, 240), b = potentialHere(500, 300), c = potentialHere(100, 150);
  const double spread = std::max({a, b, c}) - std::min({a, b, c});
  both("SamePotential", [&](double f) {
    return "check equipotential 320 240 500 300 100 150 ± " + exact(spread * f);
  });
  const double middle = (std::max(a, b) + std::min(a, b)) / 2, half = std::fabs(a - b) / 2;
  both("GivenPotential", [&](double f) {
    return "check equipotential 320 240 500 300 = " + exact(middle) + " ± " + exact(half * f);
  });
  // The voltage and the work between two points: one pair across the charge at (200, 280), one the same point twice.
  for (const auto& [x1, y1, x2, y2] : {std::array{180, 280, 215, 290}, std::array{320, 240, 600, 450}, std::array{500, 300, 500, 300}}) {
    const std::string from = std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " + std::to_string(y2);
    const double voltage = potentialHere(x2, y2) - potentialHere(x1, y1);
    const std::string name = std::to_string(x1) + "To" + std::to_string(x2);
    both("VoltageAbove" + name, [&](double f) { return "check voltage " + from + " = " + exact(voltage + 0.5) + " ± " + exact(0.5 * f); });
    both("VoltageBelow" + name, [&](double f) { return "check voltage " + from + " " + exact(voltage - 2) + " +- " + exact(2 * f); });
    both("Work" + name, [&](double f) {
      return "check work -2.5 " + from + " = " + exact(-2.5 * voltage + 1) + " ± " + exact(1 * f);
    });
  }
  // A test charge released at rest: within half a pixel beyond its closest approach it
  // passes, within half a pixel short of it it does not.
  for (const auto& [x, y, q, toX, toY] : {std::array{240.0, 300.0, 1.0, 400.0, 420.0}, std::array{330.0, 380.0, -1.0, 420.0, 215.0}}) {
    const double closest = closestHere(x, y, q, 1, toX, toY, 2000);
    const std::string path = "check path " + std::to_string(int(x)) + " " + std::to_string(int(y)) + " " + exact(q) + " 1 reaches " +
                             std::to_string(int(toX)) + " " + std::to_string(int(toY)) + " ± ";
    const std::string name = "Path" + std::to_string(int(x));
    cases.push_back({name + "Inside", path + exact(closest + 0.5), true});
    cases.push_back({name + "Outside", path + exact(std::max(0.0, closest - 0.5)), false});
  }
  return cases;
}

void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

class Check : public ::testing::TestWithParam<CheckCase> {};

TEST_P(Check, AgreesWithItsOwnCalculation) {
  const CheckCase& c = GetParam();
  Script lesson;
  std::string error;
  ASSERT_TRUE(parseScript(c.line, lesson, error)) << c.line << ": " << error;
  ASSERT_EQ(runScenario(placed, Language::english).status, 3);
  const std::vector<CheckResult> results = evaluateTask(lesson.task, ChargeTable{});
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].passed, c.passed) << c.line << " says: " << results[0].why;
}

INSTANTIATE_TEST_SUITE_P(Check, Check, ::testing::ValuesIn(checkCases()),
                         [](const auto& info) { return info.param.name; });

// The lines of why, as a Check shows them in each language.
TEST(CheckWhy, SaysWhatItFoundAndWhatWasWanted) {
  Script lesson;
  std::string error;
  ASSERT_TRUE(parseScript("check potential 250 280 = 0 ± 0.5\ncheck field 250 280 direction 90 ± 5\n"
                          "check charges 2\ncheck total 10\ncheck kept",
                          lesson, error))
      << error;
  const char* const one = "key Space\nclick 200 280\ntype 10\nkey Enter\n";
  ASSERT_EQ(runScenario(one, Language::english).status, 3);
  ChargeTable lessonCharges = program.charges;
  const std::vector<CheckResult> english = evaluateTask(lesson.task, lessonCharges);
  EXPECT_EQ(english[0].why, "φ at (250, 280) is 10; wanted 0 ± 0.5");
  EXPECT_EQ(english[1].why, "E at (250, 280) points to 0°; wanted 90° ± 5°");
  EXPECT_EQ(english[2].why, "charges placed: 1; wanted 2");
  EXPECT_EQ(english[3].why, "total charge is 10; wanted 10 ± 0");
  EXPECT_EQ(english[4].why, "charges of the lesson in place: 1");
  EXPECT_EQ(countPassed(english), 2);
  // On a charge's marker nothing is measured.
  Script onMarker;
  ASSERT_TRUE(parseScript("check potential 201 280 = 0 ± 1e9", onMarker, error)) << error;
  const CheckResult onCharge = evaluateTask(onMarker.task, lessonCharges)[0];
  EXPECT_FALSE(onCharge.passed);
  EXPECT_EQ(onCharge.why, "a charge stands at (201, 280): nothing is measured there");
  ASSERT_EQ(runScenario(one, Language::russian).status, 3);
  EXPECT_EQ(evaluateTask(lesson.task, lessonCharges)[0].why, "φ в (250, 280) равен 10; нужно 0 ± 0.5");
}

// A count of points reads right for any number of them, in each language (a count before a
// noun would need its form: "в 2 точках", but "в 21 точке").
TEST(CheckWhy, CountsPointsInEachLanguage) {
  std::string many = "check equipotential";
  for (int x = 100; x <= 500; x += 20) many += " " + std::to_string(x) + " 100";
  many += " ± 1000";
  struct CountCase {
    std::string line;
    Language language;
    std::string start;  // of the line of why
  };
  const CountCase cases[] = {
      {"check equipotential 250 280 150 280 ± 1", Language::english, "points: 2, φ from 10 to 10; wanted at most 1 apart"},
      {"check equipotential 250 280 150 280 ± 1", Language::russian,
       "точек: 2, φ в них от 10 до 10; нужна разница не больше 1"},
      {"check equipotential 250 280 150 280 = 10 ± 1", Language::english, "points: 2, φ from 10 to 10; wanted 10 ± 1"},
      {"check equipotential 250 280 150 280 = 10 ± 1", Language::russian, "точек: 2, φ в них от 10 до 10; нужно 10 ± 1"},
      {many, Language::english, "points: 21, φ from "},
      {many, Language::russian, "точек: 21, φ в них от "},
  };
  for (const CountCase& c : cases) {
    ASSERT_EQ(runScenario("key Space\nclick 200 280\ntype 10\nkey Enter\n", c.language).status, 3);
    Script lesson;
    std::string error;
    ASSERT_TRUE(parseScript(c.line, lesson, error)) << c.line << ": " << error;
    const std::string why = evaluateTask(lesson.task, ChargeTable{})[0].why;
    EXPECT_EQ(why.substr(0, c.start.size()), c.start) << c.line << " says: " << why;
  }
}

// Directions on both sides of 0° = 360°: one charge of +10 at (200, 280) points its field
// along the row to the right, a pixel above it to 1.15°, a pixel below to 358.85°.
TEST(CheckDirection, MeasuresAcrossZeroDegrees) {
  struct DirectionCase {
    const char* line;
    bool passed;
    const char* why;
  };
  const DirectionCase cases[] = {
      {"check field 250 281 direction 1 ± 3", true, "E at (250, 281) points to 359°; wanted 1° ± 3°"},
      {"check field 250 281 direction 0 ± 1", false, "E at (250, 281) points to 359°; wanted 0° ± 1°"},
      {"check field 250 281 direction 359 ± 1", true, "E at (250, 281) points to 359°; wanted 359° ± 1°"},
      {"check field 250 281 direction 360 ± 2", true, "E at (250, 281) points to 359°; wanted 360° ± 2°"},
      {"check field 250 279 direction 359 ± 3", true, "E at (250, 279) points to 1°; wanted 359° ± 3°"},
      {"check field 250 279 direction 358 ± 3", false, "E at (250, 279) points to 1°; wanted 358° ± 3°"},
      {"check field 250 279 direction -1 ± 3", true, "E at (250, 279) points to 1°; wanted -1° ± 3°"},
      {"check field 250 280 direction 359.5 ± 1", true, "E at (250, 280) points to 0°; wanted 359.5° ± 1°"},
      {"check field 250 280 direction 180 ± 179", false, "E at (250, 280) points to 0°; wanted 180° ± 179°"},
      // 359.71° is shown as 0°, never as 360°.
      {"check field 400 281 direction 0 ± 0.5", true, "E at (400, 281) points to 0°; wanted 0° ± 0.5°"},
  };
  ASSERT_EQ(runScenario("key Space\nclick 200 280\ntype 10\nkey Enter\n", Language::english).status, 3);
  for (const DirectionCase& c : cases) {
    Script lesson;
    std::string error;
    ASSERT_TRUE(parseScript(c.line, lesson, error)) << c.line << ": " << error;
    const CheckResult result = evaluateTask(lesson.task, ChargeTable{})[0];
    EXPECT_EQ(result.passed, c.passed) << c.line << " says: " << result.why;
    EXPECT_EQ(result.why, c.why) << c.line;
  }
}

// The lesson's charges: each must be there with its place and value, in any slot.
TEST(CheckKept, FindsEveryChargeOfTheLesson) {
  Script lesson;
  std::string error;
  ASSERT_TRUE(parseScript("check kept", lesson, error)) << error;
  ASSERT_EQ(runScenario(placed, Language::english).status, 3);
  ChargeTable lessonCharges;
  lessonCharges.chargeCount = 2;
  lessonCharges.slots[1] = Charge{300, 400, 0.7};  // the third charge placed, first here
  lessonCharges.slots[2] = Charge{200, 280, 1.0};
  EXPECT_TRUE(evaluateTask(lesson.task, lessonCharges)[0].passed);
  lessonCharges.slots[2].q = 1.1;
  const CheckResult changed = evaluateTask(lesson.task, lessonCharges)[0];
  EXPECT_FALSE(changed.passed);
  EXPECT_EQ(changed.why, "the lesson's charge at (200, 280), 11, is not in place");
  lessonCharges.slots[2] = Charge{201, 280, 1.0};
  EXPECT_FALSE(evaluateTask(lesson.task, lessonCharges)[0].passed);
}

// Lines drawn count for the charges they were drawn for, until the work area is drawn afresh,
// and only when a run drew them whole: Stop (585, 45) or a key at a poll of the run
// (wait 100) ends it unfinished.
struct DrawnCase {
  const char* name;
  const char* after;  // script lines after the three charges
  bool fieldLines, potential10;
};
void PrintTo(const DrawnCase& c, std::ostream* out) { *out << c.name; }

const DrawnCase drawnCases[] = {
    {"NothingDrawn", "", false, false},
    {"FieldLines", "click 165 30\n", true, false},
    {"TheLineOf10", "click 270 30\ntype 10\nkey Enter\n", false, true},
    {"TheLineOf11", "click 270 30\ntype 11\nkey Enter\n", false, false},
    {"BothOfThem", "click 165 30\nclick 270 30\ntype 10\nkey Enter\n", true, true},
    {"ThenAnotherCharge", "click 165 30\nclick 500 420\ntype 5\nkey Enter\n", false, false},
    {"ThenTheLinesCleared", "click 165 30\nclick 370 30\nclick 380 260\n", false, false},
    {"ThenTheSettingsOverTheWorkArea", "click 165 30\nclick 480 30\nclick 325 357\n", false, false},
    {"AnotherChargeThenTheLines", "click 500 420\ntype 5\nkey Enter\nclick 165 30\n", true, false},
    {"FieldLinesStopped", "click 165 30\nwait 100\nclick 585 45\n", false, false},
    {"FieldLinesEndedByAKey", "click 165 30\nwait 100\nkey Space\n", false, false},
    {"StoppedThenDrawnWhole", "click 165 30\nwait 100\nclick 585 45\nclick 165 30\n", true, false},
    {"DrawnWholeThenStopped", "click 165 30\nclick 165 30\nwait 100\nclick 585 45\n", true, false},
    {"TheLineOf10Stopped", "click 270 30\ntype 10\nkey Enter\nwait 100\nclick 585 45\n", false, false},
    {"TheLineOf10EndedByAKey", "click 270 30\ntype 10\nkey Enter\nwait 100\nkey Space\n", false, false},
    {"TheLineOf10StoppedThenWhole", "click 270 30\ntype 10\nkey Enter\nwait 100\nclick 585 45\nclick 270 30\ntype 10\nkey Enter\n",
     false, true},
};

class CheckDrawn : public ::testing::TestWithParam<DrawnCase> {};

TEST_P(CheckDrawn, SeesTheLinesOfTheChargesAsTheyAre) {
  const DrawnCase& c = GetParam();
  Script lesson;
  std::string error;
  ASSERT_TRUE(parseScript("check drawn fieldlines\ncheck drawn equipotential 10", lesson, error)) << error;
  ASSERT_EQ(runScenario(std::string(placed) + c.after, Language::english).status, 3);
  const std::vector<CheckResult> results = evaluateTask(lesson.task, ChargeTable{});
  EXPECT_EQ(results[0].passed, c.fieldLines) << results[0].why;
  EXPECT_EQ(results[1].passed, c.potential10) << results[1].why;
}

INSTANTIATE_TEST_SUITE_P(CheckDrawn, CheckDrawn, ::testing::ValuesIn(drawnCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A stopped run says so, in each language, rather than that nothing was drawn.
TEST(CheckDrawnWhy, AStoppedRunSaysItWasStopped) {
  Script lesson;
  std::string error;
  ASSERT_TRUE(parseScript("check drawn fieldlines\ncheck drawn equipotential 10", lesson, error)) << error;
  const std::string fieldLinesStopped = std::string(placed) + "click 165 30\nwait 100\nclick 585 45\n";
  const std::string lineStopped = std::string(placed) + "click 270 30\ntype 10\nkey Enter\nwait 100\nclick 585 45\n";
  ASSERT_EQ(runScenario(fieldLinesStopped, Language::english).status, 3);
  EXPECT_EQ(evaluateTask(lesson.task, ChargeTable{})[0].why, "stopped before the lines were finished");
  ASSERT_EQ(runScenario(lineStopped, Language::english).status, 3);
  EXPECT_EQ(evaluateTask(lesson.task, ChargeTable{})[1].why, "the line φ = 10: stopped before it was finished");
  ASSERT_EQ(runScenario(fieldLinesStopped, Language::russian).status, 3);
  EXPECT_EQ(evaluateTask(lesson.task, ChargeTable{})[0].why, "остановлено раньше, чем линии дорисованы");
}

}  // namespace

}  // namespace efield
