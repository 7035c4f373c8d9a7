// The field-line steps made fast are the steps made straightforwardly, bit for bit: the
// step of four heads in vector lanes against sampleField, and whole runs of traceStep
// (whose steps come from lines traced ahead) against the run written out plainly here.
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fieldlines/steplanes.h"
#include "fieldlines/stepping.h"

namespace {

// The bits of a real, so that -0 and +0 count as different.
uint64_t bitsOf(double value) { return std::bit_cast<uint64_t>(value); }

// A step of a head at (x, y), made from sampleField alone.
LineStep plainStep(const ChargeTable& charges, double x, double y, int32_t boundPx) {
  const FieldSample sample = sampleField(charges, x, y);
  const double newX = x - sample.stepX, newY = y - sample.stepY;
  const auto pixelX = static_cast<int32_t>(std::nearbyint(newX)), pixelY = static_cast<int32_t>(std::nearbyint(newY));
  const bool outside = pixelX < -boundPx || pixelX > 640 + boundPx || pixelY < -boundPx || pixelY > 480 + boundPx;
  return LineStep{newX,   newY, pixelX, pixelY, !sample.nearCharge && 0 < x && x < 640 && 82 < y && y < 480,
                  sample.captured || outside};
}

// Put the head of s on the start of line k of charge c.
void startPlainLine(FieldLineState& s, const ChargeTable& charges, int c, int k) {
  s.pixelX = charges.slots[c].x + StartOffsetTable[k].dx;
  s.pixelY = charges.slots[c].y + StartOffsetTable[k].dy;
  s.headX = s.pixelX;
  s.headY = s.pixelY;
}

// traceStep written out plainly: one sampleField per step, the lines in their order.
bool plainTraceStep(FieldLineState& s, const ChargeTable& charges, int32_t boundPx, Segment& segment) {
  if (s.done) return false;
  const LineStep step = plainStep(charges, s.headX, s.headY, boundPx);
  if (step.drawn) segment = Segment{s.pixelX, s.pixelY, step.pixelX, step.pixelY};
  s.pixelX = step.pixelX;
  s.pixelY = step.pixelY;
  s.headX = step.headX;
  s.headY = step.headY;
  if (!step.ends) return step.drawn;
  if (s.nextOffset <= s.lineCount) {
    startPlainLine(s, charges, s.sourceIndex, s.nextOffset++);
  } else if (++s.sourceIndex > charges.chargeCount) {
    s.done = true;
  } else {
    s.lineCount = linesPerCharge(charges.slots[s.sourceIndex].q);
    startPlainLine(s, charges, s.sourceIndex, 1);
    s.nextOffset = 2;
  }
  return step.drawn;
}

// Whether two steps are the same to the last bit; the message names the first difference.
testing::AssertionResult sameStep(const LineStep& fast, const LineStep& plain) {
  if (bitsOf(fast.headX) != bitsOf(plain.headX) || bitsOf(fast.headY) != bitsOf(plain.headY))
    return testing::AssertionFailure() << "head " << fast.headX << ", " << fast.headY << " instead of " << plain.headX
                                       << ", " << plain.headY;
  if (fast.pixelX != plain.pixelX || fast.pixelY != plain.pixelY) return testing::AssertionFailure() << "pixel";
  if (fast.drawn != plain.drawn) return testing::AssertionFailure() << "drawn";
  if (fast.ends != plain.ends) return testing::AssertionFailure() << "ends";
  return testing::AssertionSuccess();
}

// Whether two states are the same to the last bit.
testing::AssertionResult sameState(const FieldLineState& a, const FieldLineState& b) {
  if (a.sourceIndex != b.sourceIndex || a.lineCount != b.lineCount || a.nextOffset != b.nextOffset || a.done != b.done)
    return testing::AssertionFailure() << "line " << a.sourceIndex << "/" << a.nextOffset << " instead of "
                                       << b.sourceIndex << "/" << b.nextOffset;
  if (bitsOf(a.headX) != bitsOf(b.headX) || bitsOf(a.headY) != bitsOf(b.headY) || a.pixelX != b.pixelX ||
      a.pixelY != b.pixelY)
    return testing::AssertionFailure() << "head " << a.headX << ", " << a.headY << " instead of " << b.headX << ", "
                                       << b.headY;
  return testing::AssertionSuccess();
}

// Random arrangements: count charges in the work area, or crowded into a small square so that
// heads meet charges closely; values from -9.9 to 9.9 without 0.
ChargeTable randomCharges(std::mt19937& random, int count, int spread) {
  ChargeTable table;
  for (int i = 1; i <= count; ++i) {
    table.slots[i].x = static_cast<int16_t>(320 - spread / 2 + static_cast<int>(random() % (spread + 1)));
    table.slots[i].y = static_cast<int16_t>(280 - spread / 2 + static_cast<int>(random() % (spread + 1)));
    int value = 0;
    while (value == 0) value = static_cast<int>(random() % 199) - 99;
    table.slots[i].q = value / 10.0;
  }
  table.chargeCount = static_cast<int16_t>(count);
  return table;
}

// A real in [lo, hi).
double uniform(std::mt19937& random, double lo, double hi) {
  return lo + (hi - lo) * static_cast<double>(random()) / 4294967296.0;
}

// ---------------------------------------------------------------------------------------
// Whole runs

// A run of traceStep and the plain run side by side, step by step: the same segments, the
// same state after every step.
void expectSameRun(const ChargeTable& charges, int32_t boundPx, FieldLineState fast, long maxSteps) {
  FieldLineState plain = fast;
  for (long step = 0; step < maxSteps && !plain.done; ++step) {
    Segment fastSegment{}, plainSegment{};
    const bool fastDrawn = traceStep(fast, charges, boundPx, fastSegment);
    const bool plainDrawn = plainTraceStep(plain, charges, boundPx, plainSegment);
    ASSERT_EQ(fastDrawn, plainDrawn) << "step " << step;
    if (plainDrawn) {
      ASSERT_EQ(fastSegment.fromX, plainSegment.fromX) << "step " << step;
      ASSERT_EQ(fastSegment.fromY, plainSegment.fromY) << "step " << step;
      ASSERT_EQ(fastSegment.toX, plainSegment.toX) << "step " << step;
      ASSERT_EQ(fastSegment.toY, plainSegment.toY) << "step " << step;
    }
    ASSERT_TRUE(sameState(fast, plain)) << "step " << step;
  }
}

// A run from its start.
FieldLineState startedRun(const ChargeTable& charges) {
  FieldLineState state;
  startRun(state, charges);
  return state;
}

struct RunCase {
  std::string name;
  unsigned seed;
  int count, spread;  // charges, and the side of the square they lie in
  int32_t boundPx;
};

class WholeRunsMatch : public testing::TestWithParam<RunCase> {};

// Whole runs, to their end, over random arrangements: lines that leave the screen and run
// out to the bound, lines captured by negative charges, lines that start inside a
// neighbour's capture radius, many lines of few charges and few of many.
TEST_P(WholeRunsMatch, StepByStep) {
  const RunCase& c = GetParam();
  std::mt19937 random(c.seed);
  for (int arrangement = 0; arrangement < 3; ++arrangement) {
    const ChargeTable charges = randomCharges(random, c.count, c.spread);
    expectSameRun(charges, c.boundPx, startedRun(charges), 3'000'000);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Arrangements, WholeRunsMatch,
                         testing::Values(RunCase{"OneCharge", 1, 1, 0, 1000}, RunCase{"TwoCharges", 2, 2, 300, 1000},
                                         RunCase{"FiveSpread", 3, 5, 500, 1000},
                                         RunCase{"TwentySpread", 4, 20, 560, 1000},
                                         RunCase{"TwentyCrowded", 5, 20, 40, 1000},
                                         RunCase{"FourTouching", 6, 4, 6, 1000},
                                         RunCase{"ThreeFarBound", 7, 3, 300, 6000}),
                         [](const testing::TestParamInfo<RunCase>& info) { return info.param.name; });

// The caller may change what the next step starts from at any time: the charges, the bound,
// the head, the pixel, the line. The steps follow whatever it changed, as the plain run does.
TEST(WholeRunsMatch, AfterTheCallerChangesCourse) {
  std::mt19937 random(11);
  const ChargeTable first = randomCharges(random, 6, 400);
  ChargeTable moved = first;
  moved.slots[3].x = static_cast<int16_t>(moved.slots[3].x + 1);
  ChargeTable revalued = first;
  revalued.slots[6].q = -revalued.slots[6].q;

  FieldLineState state = startedRun(first);
  Segment segment;
  for (int i = 0; i < 3000; ++i) traceStep(state, first, 1000, segment);
  const FieldLineState midway = state;
  expectSameRun(moved, 1000, state, 2000);
  expectSameRun(revalued, 1000, state, 2000);
  expectSameRun(first, 1500, state, 2000);

  // Back to an earlier state, then to a head set apart, then to the next charge's lines.
  for (int i = 0; i < 3000; ++i) traceStep(state, first, 1000, segment);
  expectSameRun(first, 1000, midway, 2000);
  state = midway;
  state.headX += 0.25;
  expectSameRun(first, 1000, state, 2000);
  state = midway;
  state.pixelX += 5;  // only where the next segment starts
  expectSameRun(first, 1000, state, 2000);
  state = midway;
  state.sourceIndex = 4;
  state.nextOffset = 2;
  state.lineCount = linesPerCharge(first.slots[4].q);
  expectSameRun(first, 1000, state, 20000);
}

// A line held at a point of zero field never ends, while the lines after it run out to the
// largest bound: more steps than are kept for later lines pile up behind the held one, and
// its own steps still come one after another.
TEST(WholeRunsMatch, LineThatNeverEnds) {
  ChargeTable charges;
  charges.slots[1] = Charge{200, 250, 5.0};
  charges.slots[2] = Charge{300, 250, 5.0};
  charges.chargeCount = 2;
  FieldLineState state = startedRun(charges);
  Segment segment;
  while (state.nextOffset != 6) traceStep(state, charges, 98000, segment);  // to the held fifth line
  expectSameRun(charges, 98000, state, 800'000);
}

// ---------------------------------------------------------------------------------------
// The lanes themselves

#ifdef EFIELD_STEP_LANES

// Heads of the kinds the lanes must treat exactly as sampleField does.
enum class HeadKind { anywhere, farAway, nearCharge, onCharge, twoFromCharge, sixFromCharge, halfPixel, boxEdge };

// A head of the given kind for charges.
void placeHead(std::mt19937& random, const ChargeTable& charges, HeadKind kind, double& x, double& y) {
  const Charge& c = charges.slots[1 + random() % charges.chargeCount];
  const double axis[] = {-1, 1};
  switch (kind) {
    case HeadKind::anywhere:
      x = uniform(random, -50, 700);
      y = uniform(random, 0, 530);
      return;
    case HeadKind::farAway:
      x = uniform(random, -99000, 99000);
      y = uniform(random, -99000, 99000);
      return;
    case HeadKind::nearCharge:
      x = c.x + uniform(random, -7, 7);
      y = c.y + uniform(random, -7, 7);
      return;
    case HeadKind::onCharge:
      x = c.x;
      y = c.y;
      return;
    case HeadKind::twoFromCharge:
      x = c.x + 2 * axis[random() % 2];
      y = c.y;
      return;
    case HeadKind::sixFromCharge:
      x = c.x;
      y = c.y + 6 * axis[random() % 2];
      return;
    case HeadKind::halfPixel:
      x = static_cast<int>(random() % 700) - 30 + 0.5;
      y = static_cast<int>(random() % 500) + 0.5;
      return;
    case HeadKind::boxEdge: {
      const double edgesX[] = {0, 640}, edgesY[] = {82, 480};
      x = random() % 2 ? edgesX[random() % 2] : uniform(random, 0, 640);
      y = random() % 2 ? edgesY[random() % 2] : uniform(random, 82, 480);
      return;
    }
  }
}

struct HeadCase {
  std::string name;
  HeadKind kind;
};

class LaneStep : public testing::TestWithParam<HeadCase> {};

// Four heads of one kind per call, over many random arrangements of 1 to 20 charges (some
// crowded, so that charges share pixels and pull against each other), each stepped a few
// times in its lane and compared with sampleField step by step.
TEST_P(LaneStep, IsThePlainStepToTheLastBit) {
  if (!stepLanesAvailable()) GTEST_SKIP() << "this processor has no AVX2";
  std::mt19937 random(static_cast<unsigned>(GetParam().kind) + 100);
  for (int arrangement = 0; arrangement < 2000; ++arrangement) {
    const int count = 1 + arrangement % maxCharges;
    const ChargeTable charges = randomCharges(random, count, arrangement % 3 == 0 ? 12 : 600);
    LaneCharges lanes;
    layOutCharges(charges, lanes);
    const int32_t boundPx = 1000 * (1 + static_cast<int32_t>(random() % 98));
    double x[stepLaneCount], y[stepLaneCount], plainX[stepLaneCount], plainY[stepLaneCount];
    for (int k = 0; k < stepLaneCount; ++k) {
      placeHead(random, charges, GetParam().kind, x[k], y[k]);
      plainX[k] = x[k];
      plainY[k] = y[k];
    }
    constexpr int steps = 5;
    LineStep made[stepLaneCount][steps];
    LineStep* out[stepLaneCount] = {made[0], made[1], made[2], made[3]};
    stepLanes(lanes, x, y, boundPx, steps, out);
    for (int k = 0; k < stepLaneCount; ++k) {
      for (int s = 0; s < steps; ++s) {
        const LineStep plain = plainStep(charges, plainX[k], plainY[k], boundPx);
        ASSERT_TRUE(sameStep(made[k][s], plain)) << "arrangement " << arrangement << ", lane " << k << ", step " << s;
        plainX[k] = plain.headX;
        plainY[k] = plain.headY;
      }
      EXPECT_EQ(bitsOf(x[k]), bitsOf(plainX[k])) << "the head is left where its last step took it";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Heads, LaneStep,
                         testing::Values(HeadCase{"Anywhere", HeadKind::anywhere}, HeadCase{"FarAway", HeadKind::farAway},
                                         HeadCase{"NearACharge", HeadKind::nearCharge},
                                         HeadCase{"OnACharge", HeadKind::onCharge},
                                         HeadCase{"TwoFromACharge", HeadKind::twoFromCharge},
                                         HeadCase{"SixFromACharge", HeadKind::sixFromCharge},
                                         HeadCase{"OnHalfPixels", HeadKind::halfPixel},
                                         HeadCase{"OnTheDrawingBox", HeadKind::boxEdge}),
                         [](const testing::TestParamInfo<HeadCase>& info) { return info.param.name; });

// Where the pulls cancel exactly, the step is (0, 0) in every lane, as it is alone.
TEST(LaneStep, ZeroFieldStaysPut) {
  if (!stepLanesAvailable()) GTEST_SKIP() << "this processor has no AVX2";
  ChargeTable charges;
  charges.slots[1] = Charge{200, 250, 5.0};
  charges.slots[2] = Charge{300, 250, 5.0};
  charges.chargeCount = 2;
  LaneCharges lanes;
  layOutCharges(charges, lanes);
  double x[stepLaneCount] = {250, 250, 250, 250}, y[stepLaneCount] = {250, 250, 250, 250};
  LineStep made[stepLaneCount][1];
  LineStep* out[stepLaneCount] = {made[0], made[1], made[2], made[3]};
  stepLanes(lanes, x, y, 2000, 1, out);
  for (int k = 0; k < stepLaneCount; ++k) {
    EXPECT_TRUE(sameStep(made[k][0], plainStep(charges, 250, 250, 2000)));
    EXPECT_EQ(made[k][0].headX, 250);
    EXPECT_FALSE(made[k][0].ends);
  }
}

#endif

}  // namespace
