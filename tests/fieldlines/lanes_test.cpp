// The field-line steps made fast are the steps made straightforwardly, bit for bit: every
// kernel this processor runs against sampleField, and whole runs whose lines are traced
// ahead against runs stepped one by one with traceStep.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "endless.h"

#include "fieldlines/fieldkernels.h"
#include "fieldlines/stepping.h"
#include "fieldlines/tracing.h"

namespace efield {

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

// Which line a state is on.
int lineOf(const FieldLineState& state) { return state.sourceIndex * 32 + state.nextOffset; }

// One step of a run traced ahead and of the same run stepped one by one with traceStep: the
// same segment, and the same state when the step draws or ends a line (the run knows its
// head exactly then); marked tells whether it did either.
testing::AssertionResult stepBoth(FieldLineRun& fast, FieldLineState& plain, const ChargeTable& charges,
                                  int32_t boundPx, bool& marked) {
  Segment fastSegment{}, plainSegment{};
  const int line = lineOf(plain);
  const bool fastDrawn = fast.traceStep(fastSegment);
  const bool plainDrawn = traceStep(plain, charges, boundPx, plainSegment);
  if (fastDrawn != plainDrawn) return testing::AssertionFailure() << "drawn " << fastDrawn << " instead of " << plainDrawn;
  if (plainDrawn && (fastSegment.fromX != plainSegment.fromX || fastSegment.fromY != plainSegment.fromY ||
                     fastSegment.toX != plainSegment.toX || fastSegment.toY != plainSegment.toY))
    return testing::AssertionFailure() << "segment to " << fastSegment.toX << "," << fastSegment.toY << " instead of "
                                       << plainSegment.toX << "," << plainSegment.toY;
  marked = plainDrawn || line != lineOf(plain) || plain.done;
  return marked ? sameState(fast.state(), plain) : testing::AssertionSuccess();
}

// A run traced ahead and the same run stepped one by one with traceStep, side by side, for
// at most maxSteps steps: the same segments, and steps passed (in passes of many lengths)
// only where the plain run neither draws nor ends a line; a pass that passes nothing
// leaves a step that does either. The state is compared wherever the run knows it.
void expectSameRun(const ChargeTable& charges, int32_t boundPx, Stepping stepping, long maxSteps) {
  static const long passLengths[] = {0, 1, 3, 64, 255, 4096, 100'000, 1L << 40};
  FieldLineRun fast = startRun(charges, boundPx, stepping);
  FieldLineState plain = firstLine(charges);
  int turn = 0;
  for (long step = 0; step < maxSteps && !plain.done;) {
    const long most = std::min(passLengths[turn++ % std::size(passLengths)], maxSteps - step);
    const long passed = fast.passUndrawnSteps(most);
    ASSERT_LE(passed, most) << "step " << step;
    for (long k = 0; k < passed; ++k, ++step) {
      Segment segment;
      const int line = lineOf(plain);
      ASSERT_FALSE(traceStep(plain, charges, boundPx, segment)) << "step " << step << " was passed but draws";
      ASSERT_EQ(lineOf(plain), line) << "step " << step << " was passed but ends its line";
    }
    if (step == maxSteps || plain.done) break;
    bool marked = false;
    ASSERT_TRUE(stepBoth(fast, plain, charges, boundPx, marked)) << "step " << step;
    if (passed == 0 && most > 0) {
      ASSERT_TRUE(marked) << "step " << step << " neither draws nor ends, yet was not passed";
    }
    ++step;
  }
}

// The ways of stepping that trace lines ahead on this processor: every kernel it runs on
// the caller's thread alone, and the fastest with one and with several worker threads.
std::vector<Stepping> steppingsAhead() {
  std::vector<Stepping> steppings;
  for (const FieldKernel* kernel : runnableFieldKernels()) steppings.push_back(Stepping{kernel, 0});
  if (const FieldKernel* fastest = fastestFieldKernel()) {
    steppings.push_back(Stepping{fastest, 1});
    steppings.push_back(Stepping{fastest, 6});
    steppings.push_back(Stepping{fastest, 6, 0});  // the workers from the first steps on
  }
  return steppings;
}

struct RunCase {
  std::string name;
  unsigned seed;
  int count, spread;  // charges, and the side of the square they lie in
  int32_t boundPx;
};
void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

class WholeRunsMatch : public testing::TestWithParam<RunCase> {};

// Whole runs, to their end, over random arrangements: lines that leave the screen and run
// out to the bound, lines captured by negative charges, lines that start inside a
// neighbour's capture radius, many lines of few charges and few of many.
TEST_P(WholeRunsMatch, StepByStep) {
  const RunCase& c = GetParam();
  for (const Stepping& stepping : steppingsAhead()) {
    std::mt19937 random(c.seed);
    for (int arrangement = 0; arrangement < 3; ++arrangement) {
      const ChargeTable charges = randomCharges(random, c.count, c.spread);
      expectSameRun(charges, c.boundPx, stepping, 3'000'000);
      if (HasFatalFailure()) return;
    }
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

// Two runs at once, stepped in turn, over different charges and bounds: each hands out its
// own lines, as it would alone; nothing of one run reaches the other.
TEST(WholeRunsMatch, TwoRunsAtOnce) {
  std::mt19937 random(11);
  const ChargeTable first = randomCharges(random, 6, 400), second = randomCharges(random, 3, 300);
  for (const Stepping& stepping : steppingsAhead()) {
    FieldLineRun a = startRun(first, 1000, stepping), b = startRun(second, 1500, stepping);
    FieldLineState plainA = firstLine(first), plainB = firstLine(second);
    for (long step = 0; step < 200'000 && !(plainA.done && plainB.done); ++step) {
      bool marked = false;
      if (!plainA.done) {
        ASSERT_TRUE(stepBoth(a, plainA, first, 1000, marked)) << "step " << step;
      }
      if (!plainB.done) {
        ASSERT_TRUE(stepBoth(b, plainB, second, 1500, marked)) << "step " << step;
      }
    }
  }
}

// Runs stopped after any number of steps, with their workers in the middle of tracing:
// the steps up to the stop are the plain ones, and the run ends with its threads at once.
TEST(WholeRunsMatch, RunsStoppedAnywhere) {
  std::mt19937 random(12);
  const ChargeTable charges = randomCharges(random, 12, 500);
  for (const Stepping& stepping : steppingsAhead()) {
    for (long steps : {0L, 1L, 255L, 256L, 257L, 1023L, 1024L, 1025L, 5000L, 77777L}) {
      expectSameRun(charges, 4000, stepping, steps);
      if (HasFatalFailure()) return;
    }
  }
}

// Lines that would go round for ever (endless.h) end at the same step whoever traces
// them: the run traced ahead goes on with the same next line as the run stepped one by one.
TEST(WholeRunsMatch, LinesThatGoRoundForEver) {
  for (const EndlessArrangement& arrangement : endlessArrangements()) {
    ChargeTable charges;
    for (const Charge& charge : arrangement.charges) charges.slots[++charges.chargeCount] = charge;
    for (const Stepping& stepping : steppingsAhead()) {
      expectSameRun(charges, 2000, stepping, 10'000'000);
      if (HasFatalFailure()) return;
    }
  }
}

// Lines out to the largest bound, some 100 000 steps each: while the first is handed out,
// more steps than are kept for later lines pile up behind it, and its own steps still come
// one after another.
TEST(WholeRunsMatch, LongLines) {
  ChargeTable charges;
  charges.slots[1] = Charge{320, 280, 9.9};
  charges.chargeCount = 1;
  for (const Stepping& stepping : steppingsAhead()) {
    expectSameRun(charges, 98000, stepping, 1'200'000);
    if (HasFatalFailure()) return;
  }
}

// ---------------------------------------------------------------------------------------
// The lanes themselves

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
void PrintTo(const HeadCase& c, std::ostream* out) { *out << c.name; }

class LaneStep : public testing::TestWithParam<HeadCase> {};

// The steps of one kernel over random arrangements and heads of the kind.
void expectPlainSteps(const FieldKernel& kernel, HeadKind kind) {
  SCOPED_TRACE(nameOf(kernel.set, kernel.width));
  const int width = kernel.width;
  std::mt19937 random(static_cast<unsigned>(kind) + 100);
  for (int arrangement = 0; arrangement < 2000; ++arrangement) {
    const int count = 1 + arrangement % maxCharges;
    const ChargeTable charges = randomCharges(random, count, arrangement % 3 == 0 ? 12 : 600);
    LaneCharges lanes;
    layOutCharges(charges, lanes);
    const int32_t boundPx = 1000 * (1 + static_cast<int32_t>(random() % 98));
    double x[widestKernel], y[widestKernel], plainX[widestKernel], plainY[widestKernel];
    for (int k = 0; k < width; ++k) {
      placeHead(random, charges, kind, x[k], y[k]);
      plainX[k] = x[k];
      plainY[k] = y[k];
    }
    constexpr int steps = 5;
    LineStep made[widestKernel][steps];
    LineStep* out[widestKernel];
    for (int k = 0; k < width; ++k) out[k] = made[k];
    kernel.stepHeads(lanes, x, y, boundPx, steps, out);
    for (int k = 0; k < width; ++k) {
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

// Heads of one kind, a kernel's width of them per call, over many random arrangements of 1
// to 20 charges (some crowded, so that charges share pixels and pull against each other),
// each stepped a few times in its lane and compared with sampleField step by step.
TEST_P(LaneStep, IsThePlainStepToTheLastBit) {
  for (const FieldKernel* kernel : runnableFieldKernels()) expectPlainSteps(*kernel, GetParam().kind);
}

// Every pull kernel sums the pulls on points of the kind as sampleField sums them, to the last
// bit: the strength and the direction sampleField gives follow exactly from the kernel's sums.
// The counts of points fill whole vectors or leave a part of one, which the kernel fills up.
TEST_P(LaneStep, PullsAreSampleFieldsSumsToTheLastBit) {
  for (const PullKernel* kernel : runnablePullKernels()) {
    SCOPED_TRACE(nameOf(kernel->set, kernel->width));
    std::mt19937 random(static_cast<unsigned>(GetParam().kind) + 200);
    for (int arrangement = 0; arrangement < 500; ++arrangement) {
      const ChargeTable charges = randomCharges(random, 1 + arrangement % maxCharges, arrangement % 3 == 0 ? 12 : 600);
      const int count = 1 + arrangement % (2 * widestKernel + 3);
      double x[2 * widestKernel + 3], y[2 * widestKernel + 3], sumX[2 * widestKernel + 3], sumY[2 * widestKernel + 3];
      for (int i = 0; i < count; ++i) placeHead(random, charges, GetParam().kind, x[i], y[i]);
      pullsAt(charges, kernel, x, y, count, sumX, sumY);
      for (int i = 0; i < count; ++i) {
        const FieldSample sample = sampleField(charges, x[i], y[i]);
        const double strength = std::sqrt(sumX[i] * sumX[i] + sumY[i] * sumY[i]);
        ASSERT_EQ(bitsOf(strength), bitsOf(sample.strength)) << "arrangement " << arrangement << ", point " << i;
        if (strength == 0) continue;
        ASSERT_EQ(bitsOf(sumX[i] / strength), bitsOf(sample.stepX)) << "arrangement " << arrangement << ", point " << i;
        ASSERT_EQ(bitsOf(sumY[i] / strength), bitsOf(sample.stepY)) << "arrangement " << arrangement << ", point " << i;
      }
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
  ChargeTable charges;
  charges.slots[1] = Charge{200, 250, 5.0};
  charges.slots[2] = Charge{300, 250, 5.0};
  charges.chargeCount = 2;
  LaneCharges lanes;
  layOutCharges(charges, lanes);
  for (const FieldKernel* kernel : runnableFieldKernels()) {
    double x[widestKernel], y[widestKernel];
    LineStep made[widestKernel][1];
    LineStep* out[widestKernel];
    for (int k = 0; k < kernel->width; ++k) {
      x[k] = y[k] = 250;
      out[k] = made[k];
    }
    kernel->stepHeads(lanes, x, y, 2000, 1, out);
    for (int k = 0; k < kernel->width; ++k) {
      EXPECT_TRUE(sameStep(made[k][0], plainStep(charges, 250, 250, 2000))) << nameOf(kernel->set, kernel->width);
      EXPECT_EQ(made[k][0].headX, 250) << nameOf(kernel->set, kernel->width);
      EXPECT_FALSE(made[k][0].ends) << nameOf(kernel->set, kernel->width);
    }
  }
}

}  // namespace

}  // namespace efield
