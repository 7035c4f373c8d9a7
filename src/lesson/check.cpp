/*
 * Judges the program's current state against the checks of a task, giving for each check a verdict
 * and one sentence of why. evaluateTask passes the checks in order to evaluateCheck, which picks a
 * helper by the check's kind. Some helpers look at the table of charges, some take readings at the
 * check's points, one asks how far the lines shown were drawn, and one follows a launched charge.
 * The state comes from the global program and the wording from texts(), so the state to be judged
 * must be in place before the call. Verdicts use the raw numbers; shown only tidies those put into
 * the text.
 */
#include "lesson/check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/instruments.h"
#include "app/motion.h"
#include "app/probe.h"
#include "model/state.h"

namespace efield {

namespace {

// The text of format with its values.
template <typename... Values>
std::string formatWhy(const char* format, Values... values) {
  // Longer text is cut to 255 bytes and a terminator, as snprintf never writes past the size
  // given.
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// A reading as shown: within a ten-thousandth of 0 it is 0, not a power of ten that only
// the last bits of the sums make.
double shown(double value) { return std::fabs(value) < 0.00005 ? 0.0 : value; }

// Whether value is wanted ± tolerance.
bool within(double value, double wanted, double tolerance) { return std::fabs(value - wanted) <= tolerance; }

// The typed value of a charge.
int typedValue(const Charge& charge) { return int(std::lround(charge.q * 10)); }

// The angle between two directions in degrees, 0 to 180.
double angleBetween(double a, double b) {
  // Takes the shorter way round the circle: 350 and 10 are 340 apart, so the result is 360 - 340 =
  // 20.
  const double apart = std::fmod(std::fabs(a - b), 360);
  return std::min(apart, 360 - apart);
}

CheckResult checkCharges(const TaskCheck& check, const ChargeTable& charges) {
  const int placed = charges.chargeCount;
  // Both bounds count as passing; when they are equal, the text names a single number.
  const bool passed = placed >= check.least && placed <= check.most;
  const TaskTexts& words = texts().task;
  if (check.least == check.most) return {passed, formatWhy(words.chargesExactly, placed, check.least)};
  return {passed, formatWhy(words.chargesBetween, placed, check.least, check.most)};
}

// Adds the charges as whole typed values, q times 10 rounded, so the sum carries no rounding
// error: q of 0.3 and -0.1 give 3 - 1 = 2. The check's value is therefore in typed units, not in
// units of q. Slots are counted from 1.
CheckResult checkTotal(const TaskCheck& check, const ChargeTable& charges) {
  int total = 0;
  for (int i = 1; i <= charges.chargeCount; ++i) total += typedValue(charges.slots[i]);
  return {within(total, check.value, check.tolerance), formatWhy(texts().task.total, double(total), check.value, check.tolerance)};
}

// Handles the four kinds that need a reading at one point, so the check must hold at least one
// point. A point on a charge fails before its reading is used.
CheckResult checkField(const TaskCheck& check) {
  const TaskPoint at = check.points[0];
  const PointReading reading = readPoint(at.x, at.y);
  const TaskTexts& words = texts().task;
  if (reading.onCharge) return {false, formatWhy(words.onCharge, at.x, at.y)};
  switch (check.kind) {
    case CheckKind::potential:
      return {within(reading.potential, check.value, check.tolerance),
              formatWhy(words.potential, at.x, at.y, shown(reading.potential), check.value, check.tolerance)};
    case CheckKind::fieldZero:
      return {reading.strength <= check.tolerance, formatWhy(words.fieldZero, at.x, at.y, shown(reading.strength), check.tolerance)};
    case CheckKind::fieldStrength:
      return {within(reading.strength, check.value, check.tolerance),
              formatWhy(words.fieldStrength, at.x, at.y, shown(reading.strength), check.value, check.tolerance)};
    // Only fieldDirection gets past the switch; its verdict follows below.
    default:
      break;
  }
  if (reading.strength == 0) return {false, formatWhy(words.noDirection, at.x, at.y, check.value, check.tolerance)};
  // Brings a negative angle into 0 to 360, so that -90 becomes 270.
  const double degrees = std::fmod(reading.degrees + 360, 360);
  // Shown in whole degrees, 359.7° as 0°, never as 360°.
  const double shownDegrees = std::fmod(std::round(degrees), 360);
  return {angleBetween(degrees, check.value) <= check.tolerance,
          formatWhy(words.fieldDirection, at.x, at.y, shownDegrees, check.value, check.tolerance)};
}

CheckResult checkEquipotential(const TaskCheck& check) {
  // Starting from the infinities makes the first reading both the lowest and the highest.
  double lowest = HUGE_VAL, highest = -HUGE_VAL;
  bool allWithin = true;
  for (const TaskPoint at : check.points) {
    const PointReading reading = readPoint(at.x, at.y);
    if (reading.onCharge) return {false, formatWhy(texts().task.onCharge, at.x, at.y)};
    const double potential = reading.potential;
    lowest = std::min(lowest, potential);
    highest = std::max(highest, potential);
    allWithin = allWithin && within(potential, check.value, check.tolerance);
  }
  const TaskTexts& words = texts().task;
  const size_t points = check.points.size();
  // Only the spread counts here, not check.value: readings of 3.0, 3.2 and 3.4 spread by 0.4, and
  // pass with a tolerance of 0.5.
  if (check.kind == CheckKind::samePotential)
    return {highest - lowest <= check.tolerance, formatWhy(words.samePotential, points, shown(lowest), shown(highest), check.tolerance)};
  return {allWithin, formatWhy(words.givenPotential, points, shown(lowest), shown(highest), check.value, check.tolerance)};
}

// How far the runs have drawn the lines of drawn (a field of program.shown) for the charges
// placed now.
LinesDrawn linesOfTheseCharges(LinesDrawn drawn) {
  // Lines drawn before a charge was changed count as not drawn at all.
  return sameCharges(program.shown.charges, program.charges) ? drawn : LinesDrawn::none;
}

// Drawn means drawn whole: a run ended by a key or Stop has left its lines unfinished.
CheckResult checkDrawn(const TaskCheck& check) {
  const TaskTexts& words = texts().task;
  const bool fieldLines = check.kind == CheckKind::fieldLinesDrawn;
  // The potentials are stored from -99 upwards, so -99 is at index 0, 0 at 99 and 5 at 104. The
  // check's value must not be below -99.
  const LinesDrawn drawn =
      linesOfTheseCharges(fieldLines ? program.shown.fieldLines : program.shown.potentials[int(check.value) + 99]);
  const char* const fieldLineWords[] = {words.fieldLinesMissing, words.fieldLinesStopped, words.fieldLinesDrawn};
  const char* const equipotentialWords[] = {words.equipotentialMissing, words.equipotentialStopped,
                                            words.equipotentialDrawn};
  // The number of the LinesDrawn value picks the text, so both word lists must keep the order of
  // that enum.
  const char* said = (fieldLines ? fieldLineWords : equipotentialWords)[int(drawn)];
  return {drawn == LinesDrawn::whole, fieldLines ? said : formatWhy(said, check.value)};
}

// Whether every charge of the lesson is still placed, at its pixel with its value (in any slot).
CheckResult checkKept(const ChargeTable& lesson, const ChargeTable& charges) {
  // Stops at the first lesson charge that is missing. Charges the student has added don't matter.
  for (int i = 1; i <= lesson.chargeCount; ++i) {
    const Charge& wanted = lesson.slots[i];
    bool found = false;
    for (int j = 1; j <= charges.chargeCount && !found; ++j) {
      const Charge& c = charges.slots[j];
      // q is compared exactly, with no tolerance. This also works in the grader, which passes the
      // lesson's charges between processes in hexadecimal floating point (%a) and so keeps every
      // bit.
      found = c.x == wanted.x && c.y == wanted.y && c.q == wanted.q;
    }
    if (!found) return {false, formatWhy(texts().task.keptMissing, int(wanted.x), int(wanted.y), typedValue(wanted))};
  }
  return {true, formatWhy(texts().task.kept, int(lesson.chargeCount))};
}

// The voltage or the work between a check's two points.
CheckResult checkVoltage(const TaskCheck& check) {
  const TaskPoint a = check.points[0], b = check.points[1];
  // A voltage check has no charge of its own and passes 1; only reading.voltage is then used.
  const double q = check.kind == CheckKind::work ? check.launch.q : 1;
  const InstrumentReading reading = readInstruments(a.x, a.y, b.x, b.y, q);
  const TaskTexts& words = texts().task;
  // Either end on a charge fails the check before the voltage or work is compared.
  for (const TaskPoint at : {a, b})
    if (sumPoint(at.x, at.y).onCharge) return {false, formatWhy(words.onCharge, at.x, at.y)};
  if (check.kind == CheckKind::voltage)
    return {within(reading.voltage, check.value, check.tolerance),
            formatWhy(words.voltage, a.x, a.y, b.x, b.y, shown(reading.voltage), check.value, check.tolerance)};
  return {within(reading.work, check.value, check.tolerance),
          formatWhy(words.work, q, a.x, a.y, b.x, b.y, shown(reading.work), check.value, check.tolerance)};
}

// Whether a test charge released among the charges now passes close enough to the check's second point.
CheckResult checkPath(const TaskCheck& check) {
  const TaskPoint from = check.points[0], to = check.points[1];
  // The flight starts from check.launch; the first point only appears in the text.
  const double closest = closestApproach(program.charges, program.settings.chargeRadius, check.launch, to.x, to.y);
  return {closest <= check.tolerance, formatWhy(texts().task.path, from.x, from.y, closest, to.x, to.y, check.tolerance)};
}

// The lesson's charges matter only to the kept check; the others judge the state as it is now.
CheckResult evaluateCheck(const TaskCheck& check, const ChargeTable& lessonCharges) {
  const ChargeTable& charges = program.charges;
  switch (check.kind) {
    case CheckKind::charges:
      return checkCharges(check, charges);
    case CheckKind::total:
      return checkTotal(check, charges);
    case CheckKind::potential:
    case CheckKind::fieldZero:
    case CheckKind::fieldStrength:
    case CheckKind::fieldDirection:
      return checkField(check);
    case CheckKind::samePotential:
    case CheckKind::givenPotential:
      return checkEquipotential(check);
    case CheckKind::fieldLinesDrawn:
    case CheckKind::equipotentialDrawn:
      return checkDrawn(check);
    case CheckKind::kept:
      return checkKept(lessonCharges, charges);
    case CheckKind::voltage:
    case CheckKind::work:
      return checkVoltage(check);
    case CheckKind::path:
      return checkPath(check);
  }
  // A kind not handled above gives a failed result with an empty why.
  return {};
}

}  // namespace

// Gives one result per check, in the task's order, and goes on after a failure. The grader relies
// on this: it matches results to checks by index and treats a different number of results as a
// broken playback.
std::vector<CheckResult> evaluateTask(const Task& task, const ChargeTable& lessonCharges) {
  std::vector<CheckResult> results;
  for (const TaskCheck& check : task.checks) results.push_back(evaluateCheck(check, lessonCharges));
  return results;
}

int countPassed(const std::vector<CheckResult>& results) {
  return int(std::count_if(results.begin(), results.end(), [](const CheckResult& r) { return r.passed; }));
}

}  // namespace efield
