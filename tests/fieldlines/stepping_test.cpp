// The field-line core on small charge tables: lines per charge, the field at a head, one
// step, and the order in which whole runs start and end their lines.
#include "fieldlines/stepping.h"
#include "fieldlines/tracing.h"

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "endless.h"

namespace efield {

namespace {

// A charge table holding the given charges in slots 1 onwards.
ChargeTable makeCharges(const std::vector<Charge>& charges) {
  ChargeTable table;
  for (const Charge& charge : charges) table.slots[++table.chargeCount] = charge;
  return table;
}

// A state whose current line is entry nextOffset − 1 of charge sourceIndex, with its head at (x, y).
FieldLineState headAt(double x, double y, int sourceIndex = 1, int lineCount = 4, int nextOffset = 2) {
  FieldLineState state;
  state.sourceIndex = sourceIndex;
  state.lineCount = lineCount;
  state.nextOffset = nextOffset;
  state.headX = x;
  state.headY = y;
  state.pixelX = static_cast<int32_t>(x);
  state.pixelY = static_cast<int32_t>(y);
  return state;
}

using Ends = std::tuple<int32_t, int32_t, int32_t, int32_t>;  // from x, y, to x, y
Ends endsOf(const Segment& s) { return {s.fromX, s.fromY, s.toX, s.toY}; }

using Position = std::tuple<double, double, int32_t, int32_t>;  // head x, y, pixel x, y
Position positionOf(const FieldLineState& s) { return {s.headX, s.headY, s.pixelX, s.pixelY}; }
// The position of a line just started at pixel (x, y).
Position startedAt(int32_t x, int32_t y) { return {x, y, x, y}; }

using Sequence = std::tuple<int, int, int, bool>;  // sourceIndex, lineCount, nextOffset, done
Sequence sequenceOf(const FieldLineState& s) { return {s.sourceIndex, s.lineCount, s.nextOffset, s.done}; }

// ---------------------------------------------------------------------------------------
// Lines per charge

struct LinesCase {
  double q;
  int lines;
};
void PrintTo(const LinesCase& c, std::ostream* out) { *out << "q " << c.q << ": " << c.lines << " lines"; }

class LinesPerCharge : public testing::TestWithParam<LinesCase> {};

TEST_P(LinesPerCharge, ComparesMagnitudeStrictly) {
  EXPECT_EQ(linesPerCharge(GetParam().q), GetParam().lines);
  EXPECT_EQ(linesPerCharge(-GetParam().q), GetParam().lines) << "negative";
}

INSTANTIATE_TEST_SUITE_P(Bands, LinesPerCharge,
                         testing::Values(LinesCase{0.1, 4}, LinesCase{1.0, 4}, LinesCase{3.0, 4}, LinesCase{3.1, 8},
                                         LinesCase{5.0, 8}, LinesCase{5.1, 10}, LinesCase{7.0, 10},
                                         LinesCase{7.1, 12}, LinesCase{9.0, 12}, LinesCase{9.1, 16},
                                         LinesCase{9.9, 16}),
                         [](const auto& info) { return "Tenths" + std::to_string(std::lround(info.param.q * 10)); });

// Every value that can be typed, stored as a tenth of it, falls into its band.
TEST(LinesPerCharge, TypedMagnitudes) {
  struct Band {
    int lowest, highest, lines;
  };
  const Band bands[] = {{1, 30, 4}, {31, 50, 8}, {51, 70, 10}, {71, 90, 12}, {91, 99, 16}};
  for (const Band& band : bands) {
    for (int v = band.lowest; v <= band.highest; ++v) {
      EXPECT_EQ(linesPerCharge(v / 10.0), band.lines) << "typed " << v;
      EXPECT_EQ(linesPerCharge(-v / 10.0), band.lines) << "typed " << -v;
    }
  }
}

// ---------------------------------------------------------------------------------------
// The field at a head

struct SampleCase {
  std::string name;
  std::vector<Charge> charges;
  double x, y;
  double stepX, stepY;
  bool nearCharge, captured;
};
void PrintTo(const SampleCase& c, std::ostream* out) { *out << c.name; }

class SampleField : public testing::TestWithParam<SampleCase> {};

TEST_P(SampleField, PullAndFlags) {
  const SampleCase& c = GetParam();
  FieldSample s = sampleField(makeCharges(c.charges), c.x, c.y);
  EXPECT_NEAR(s.stepX, c.stepX, 1e-12);
  EXPECT_NEAR(s.stepY, c.stepY, 1e-12);
  EXPECT_EQ(s.nearCharge, c.nearCharge);
  EXPECT_EQ(s.captured, c.captured);
}

// The step points towards a positive charge and away from a negative one; a charge at 2 px
// or closer adds nothing, so the far charge alone sets the direction.
INSTANTIATE_TEST_SUITE_P(
    Cases, SampleField,
    testing::Values(
        SampleCase{"TowardsPositive", {{100, 100, 1.0}}, 103, 104, -0.6, -0.8, true, false},
        SampleCase{"AwayFromNegative", {{100, 100, -1.0}}, 103, 104, 0.6, 0.8, true, false},
        SampleCase{"FarFromAll", {{100, 100, 1.0}}, 100, 300, 0, -1, false, false},
        SampleCase{"ExactlySixIsNotNear", {{100, 100, 1.0}}, 106, 100, -1, 0, false, false},
        SampleCase{"JustInsideSixIsNear", {{100, 100, 1.0}}, 105.99, 100, -1, 0, true, false},
        SampleCase{"ExactlyTwoAddsNothingAndIsNotCaptured", {{100, 100, 1.0}}, 100, 102, 0, 0, true, false},
        SampleCase{"JustInsideTwoIsCaptured", {{100, 100, 1.0}}, 100, 101.99, 0, 0, true, true},
        SampleCase{"ExactlyTwoLeavesFarChargeAlone", {{100, 100, 9.9}, {400, 102, -0.1}}, 100, 102, -1, 0, true,
                   false},
        SampleCase{"InsideTwoLeavesFarChargeAlone", {{100, 100, 9.9}, {100, 400, 0.1}}, 100, 100.5, 0, 1, true,
                   true},
        SampleCase{"OnTheCharge", {{100, 100, 1.0}}, 100, 100, 0, 0, true, true},
        SampleCase{"EqualPairCancelsMidway", {{200, 250, 5.0}, {300, 250, 5.0}}, 250, 250, 0, 0, false, false},
        SampleCase{"StrongerChargeWins", {{200, 250, 9.0}, {300, 250, 1.0}}, 250, 250, -1, 0, false, false},
        SampleCase{"OppositePairAddsUp", {{200, 250, 1.0}, {300, 250, -1.0}}, 250, 250, -1, 0, false, false}),
    [](const testing::TestParamInfo<SampleCase>& info) { return info.param.name; });

// The field is the plain sum over the charges in table order, to the last bit: faster
// evaluations of it must give the same pictures.
TEST(SampleField, SumsInTableOrder) {
  const std::vector<Charge> charges = {{100, 100, 9.9}, {103, 400, -0.3}, {600, 97, 0.7}, {350, 300, -4.1}};
  const double x = 311.37, y = 217.91;
  double sumX = 0, sumY = 0;
  for (const Charge& c : charges) {
    double dx = c.x - x, dy = c.y - y;
    double r = std::sqrt(dx * dx + dy * dy);
    double e = c.q / (r * r);
    sumX += e * dx / r;
    sumY += e * dy / r;
  }
  double m = std::sqrt(sumX * sumX + sumY * sumY);
  FieldSample s = sampleField(makeCharges(charges), x, y);
  EXPECT_EQ(s.stepX, sumX / m);
  EXPECT_EQ(s.stepY, sumY / m);
}

// ---------------------------------------------------------------------------------------
// One step

struct StepCase {
  std::string name;
  double headX, headY;
  bool drawn;
  int32_t toX, toY;  // the rounded new head
};
void PrintTo(const StepCase& c, std::ostream* out) { *out << c.name; }

class OneStep : public testing::TestWithParam<StepCase> {};

// One positive charge at (320, 300): the head moves one pixel straight away from it. The
// segment joins the previous pixel (set apart on purpose) to the rounded new head, and is
// returned only while the head before the move is inside 0 < x < 640, 82 < y < 480 and at
// least 6 px from every charge; the head moves either way.
TEST_P(OneStep, DrawsOnlyInsideAndAwayFromCharges) {
  const StepCase& c = GetParam();
  ChargeTable charges = makeCharges({{320, 300, 1.0}});
  FieldLineState state = headAt(c.headX, c.headY);
  state.pixelX = -7;
  state.pixelY = 9;
  FieldSample s = sampleField(charges, c.headX, c.headY);
  Segment segment{1, 2, 3, 4};
  EXPECT_EQ(traceStep(state, charges, 2000, segment), c.drawn);
  if (c.drawn) {
    EXPECT_EQ(endsOf(segment), Ends(-7, 9, c.toX, c.toY));
  }
  EXPECT_EQ(positionOf(state), Position(c.headX - s.stepX, c.headY - s.stepY, c.toX, c.toY));
  EXPECT_EQ(sequenceOf(state), Sequence(1, 4, 2, false)) << "the line went on";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OneStep,
    testing::Values(StepCase{"Inside", 100, 300, true, 99, 300},
                    StepCase{"TopRowsOfWorkArea", 320, 82, false, 320, 81},
                    StepCase{"JustBelowRowEightyTwo", 320, 82.5, true, 320, 82},
                    StepCase{"LeftEdge", 0, 300, false, -1, 300},
                    StepCase{"JustRightOfLeftEdge", 0.5, 300, true, 0, 300},
                    StepCase{"RightEdge", 640, 300, false, 641, 300},
                    StepCase{"JustLeftOfRightEdge", 639.5, 300, true, 640, 300},
                    StepCase{"BottomEdge", 320, 480, false, 320, 481},
                    StepCase{"JustAboveBottomEdge", 320, 479.5, true, 320, 480},
                    StepCase{"FarOutside", -500, 300, false, -501, 300},
                    StepCase{"InMenuStrip", 320, 40, false, 320, 39},
                    StepCase{"NearTheCharge", 325.5, 300, false, 326, 300},
                    StepCase{"SixFromTheCharge", 326, 300, true, 327, 300},
                    StepCase{"HalfRoundsToEvenBelow", 100.5, 300, true, 100, 300},
                    StepCase{"HalfRoundsToEvenAbove", 102.5, 300, true, 102, 300},
                    StepCase{"NegativeHalfRoundsToEven", -1.5, 300, false, -2, 300}),
    [](const testing::TestParamInfo<StepCase>& info) { return info.param.name; });

// A head exactly 2 px from a charge is not captured: the line goes on. Just inside 2 px it
// ends, and the next line of the source starts in the same step.
TEST(OneStep, CapturedOnlyInsideTwoPixels) {
  ChargeTable charges = makeCharges({{300, 250, 1.0}, {100, 250, -1.0}});
  struct Case {
    double headX;
    bool ends;
  };
  for (Case c : {Case{102, false}, Case{101.999, true}, Case{100, true}}) {
    FieldLineState state = headAt(c.headX, 250, 1, 4, 3);
    Segment segment{};
    EXPECT_FALSE(traceStep(state, charges, 2000, segment)) << c.headX;
    EXPECT_EQ(sequenceOf(state), Sequence(1, 4, c.ends ? 4 : 3, false)) << c.headX;
    if (c.ends) {
      EXPECT_EQ(positionOf(state), startedAt(300 + StartOffsetTable[3].dx, 250 + StartOffsetTable[3].dy));
    } else {
      EXPECT_LT(state.headX, c.headX) << "moved on towards the negative charge";
    }
  }
}

// Where both sums are exactly zero the head stays put. A line whose head is there from its
// start (entry 5 of charge 1, say) makes that one step, back onto its own head, and ends
// with it: it would stay there for ever. The next line starts in the same step.
TEST(OneStep, HeadAtZeroOfFieldStaysAndItsLineEnds) {
  ChargeTable charges = makeCharges({{200, 250, 5.0}, {300, 250, 5.0}});
  FieldLineState state = headAt(250, 250, 1, 8, 6);
  state.watch = watchFrom(250, 250);
  Segment segment{};
  ASSERT_TRUE(traceStep(state, charges, 2000, segment));
  EXPECT_EQ(endsOf(segment), Ends(250, 250, 250, 250));
  EXPECT_EQ(positionOf(state), startedAt(200, 254));
  EXPECT_EQ(sequenceOf(state), Sequence(1, 8, 7, false));
}

// After a line has ended exactly one next line starts: the source's next entry, else entry
// 1 of the next charge, else the run is done. Two charges 3 px apart capture the head at
// once and still start only one line.
TEST(OneStep, EndedLineStartsExactlyOneNext) {
  ChargeTable charges = makeCharges({{100, 200, 1.0}, {103, 200, 9.5}});
  struct Case {
    int sourceIndex, nextOffset;
    int expectedSource, expectedNextOffset;
    int32_t startX, startY;  // start pixel of the next line
    bool done;
  };
  const Case cases[] = {
      {1, 2, 1, 3, 104, 204, false},   // entry 2 of charge 1
      {1, 4, 1, 5, 104, 196, false},   // entry 4 of charge 1, its last
      {1, 5, 2, 2, 99, 196, false},    // entry 1 of charge 2
      {2, 16, 2, 17, 105, 196, false}, // entry 16 of charge 2
      {2, 17, 3, 17, 0, 0, true},      // none left
  };
  for (const Case& c : cases) {
    int lineCount = linesPerCharge(charges.slots[c.sourceIndex].q);
    FieldLineState state = headAt(101.5, 200, c.sourceIndex, lineCount, c.nextOffset);
    Segment segment{};
    EXPECT_FALSE(traceStep(state, charges, 2000, segment));
    int expectedLineCount = c.done ? lineCount : linesPerCharge(charges.slots[c.expectedSource].q);
    EXPECT_EQ(sequenceOf(state), Sequence(c.expectedSource, expectedLineCount, c.expectedNextOffset, c.done))
        << c.sourceIndex << "/" << c.nextOffset;
    if (!c.done) {
      EXPECT_EQ(positionOf(state), startedAt(c.startX, c.startY)) << c.sourceIndex << "/" << c.nextOffset;
    }
  }
}

// The bound is measured from the screen's own edges and held in 32 bits: a head leaving
// along an axis ends at the first pixel beyond it, and a pixel on it still counts as inside.
TEST(OneStep, BoundRectangle) {
  ChargeTable charges = makeCharges({{320, 240, 1.0}});
  struct Case {
    double headX, headY;
    int32_t bound;
    bool ends;
  };
  const Case cases[] = {
      {2639, 240, 2000, false}, {2640, 240, 2000, true},     {-1999, 240, 2000, false},
      {-2000, 240, 2000, true}, {320, 2479, 2000, false},    {320, 2480, 2000, true},
      {320, -1999, 2000, false}, {320, -2000, 2000, true},   {98639, 240, 98000, false},
      {98640, 240, 98000, true}, {320, -98000, 98000, true}, {320, -97999, 98000, false},
      {2640, 240, 98000, false}, {320, 1480, 1000, true},
  };
  for (const Case& c : cases) {
    FieldLineState state = headAt(c.headX, c.headY);
    Segment segment{};
    traceStep(state, charges, c.bound, segment);
    EXPECT_EQ(state.nextOffset, c.ends ? 3 : 2) << c.headX << "," << c.headY << " bound " << c.bound;
  }
}

TEST(OneStep, NothingAfterDone) {
  ChargeTable charges = makeCharges({{320, 240, 1.0}});
  FieldLineState state = headAt(400, 240, 2, 4, 5);
  state.done = true;
  Segment segment{};
  EXPECT_FALSE(traceStep(state, charges, 2000, segment));
  EXPECT_EQ(positionOf(state), startedAt(400, 240));
  EXPECT_EQ(sequenceOf(state), Sequence(2, 4, 5, true));
}

// ---------------------------------------------------------------------------------------
// Whole runs

// One line of a traced run, as seen from outside the core.
struct TracedLine {
  int source = 0, entry = 0;          // charge and StartOffsetTable entry
  int32_t startX = 0, startY = 0;     // pixel where it started
  long steps = 0;                     // steps taken, the last one included
  long drawn = 0;                     // segments returned
  bool firstDrawn = false;            // its first step returned a segment
  FieldSample last;                   // the field at the head before its last step
  double lastHeadX = 0, lastHeadY = 0;  // that head
  int32_t endX = 0, endY = 0;         // the rounded head after its last step
  long brokenJoins = 0;               // segments not from the previous pixel to the new one
};

// A run traced to its end or for at most maxSteps steps.
struct TracedRun {
  std::vector<TracedLine> lines;  // the ended lines, in order
  bool done = false;              // done was set
  FieldLineState state;           // where it stood at the end
};

// The line that state has just started.
TracedLine startedLine(const FieldLineState& state) {
  TracedLine line;
  line.source = state.sourceIndex;
  line.entry = state.nextOffset - 1;
  line.startX = state.pixelX;
  line.startY = state.pixelY;
  return line;
}

TracedRun traceRun(const ChargeTable& charges, int32_t bound, long maxSteps) {
  TracedRun run;
  FieldLineState& state = run.state;
  state = firstLine(charges);
  TracedLine line = startedLine(state);
  for (long i = 0; i < maxSteps && !state.done; ++i) {
    int source = state.sourceIndex, next = state.nextOffset;
    int32_t fromX = state.pixelX, fromY = state.pixelY;
    line.last = sampleField(charges, state.headX, state.headY);
    line.lastHeadX = state.headX;
    line.lastHeadY = state.headY;
    line.endX = static_cast<int32_t>(std::nearbyint(state.headX - line.last.stepX));
    line.endY = static_cast<int32_t>(std::nearbyint(state.headY - line.last.stepY));
    Segment segment{};
    bool drawn = traceStep(state, charges, bound, segment);
    if (drawn && (segment.fromX != fromX || segment.fromY != fromY || segment.toX != line.endX ||
                  segment.toY != line.endY))
      ++line.brokenJoins;
    if (line.steps == 0) line.firstDrawn = drawn;
    line.drawn += drawn;
    ++line.steps;
    if (state.done || state.sourceIndex != source || state.nextOffset != next) {
      run.lines.push_back(line);
      line = startedLine(state);
    }
  }
  run.done = state.done;
  return run;
}

bool outsideRectangle(int32_t x, int32_t y, int32_t bound) {
  return x < -bound || x > 640 + bound || y < -bound || y > 480 + bound;
}

// One charge of value 9.9: 16 straight lines, started in table order, each running until
// its pixel leaves the bound rectangle; then the run is done. Those along the axes end
// exactly one pixel beyond the bound.
TEST(WholeRun, OneStrongChargeRadiatesSixteenLinesToTheBound) {
  for (int32_t bound : {1000, 2000, 98000}) {
    ChargeTable charges = makeCharges({{300, 200, 9.9}});
    TracedRun run = traceRun(charges, bound, 5000000);
    ASSERT_TRUE(run.done) << bound;
    ASSERT_EQ(run.lines.size(), 16u) << bound;
    for (int k = 1; k <= 16; ++k) {
      const TracedLine& line = run.lines[k - 1];
      const StartOffset offset = StartOffsetTable[k];
      EXPECT_EQ(line.source, 1);
      EXPECT_EQ(line.entry, k);
      EXPECT_EQ(line.startX, 300 + offset.dx) << k;
      EXPECT_EQ(line.startY, 200 + offset.dy) << k;
      EXPECT_FALSE(line.firstDrawn) << k;
      EXPECT_FALSE(line.last.captured) << k;
      EXPECT_TRUE(outsideRectangle(line.endX, line.endY, bound)) << k << " bound " << bound;
      EXPECT_FALSE(outsideRectangle(static_cast<int32_t>(std::nearbyint(line.lastHeadX)),
                                    static_cast<int32_t>(std::nearbyint(line.lastHeadY)), bound))
          << k << " bound " << bound;
      // Straight: the last head lies on the ray from the charge through the start point.
      double cross = (line.lastHeadX - 300) * offset.dy - (line.lastHeadY - 200) * offset.dx;
      EXPECT_NEAR(cross / std::hypot(offset.dx, offset.dy), 0, 1e-6) << k;
      EXPECT_GT(line.drawn, 100) << k;
    }
    EXPECT_EQ(run.lines[4].endX, 640 + bound + 1);
    EXPECT_EQ(run.lines[5].endY, 480 + bound + 1);
    EXPECT_EQ(run.lines[6].endY, -bound - 1);
    EXPECT_EQ(run.lines[7].endX, -bound - 1);
    EXPECT_EQ(run.lines[4].steps, 640 + bound + 1 - 304);
  }
}

// Every charge in table order gets its lines in StartOffsetTable order, each started once.
// The first step of every line starts 4 to 5.66 px from its charge and is never drawn; the
// drawn segments of a line join end to end.
TEST(WholeRun, EveryLineOnceFirstStepHiddenSegmentsJoin) {
  const std::vector<std::vector<Charge>> arrangements = {
      {{320, 280, 2.0}},
      {{200, 250, 5.0}, {400, 271, -5.0}},
      {{100, 100, 9.9}, {550, 420, -9.9}, {320, 300, 3.3}, {320, 90, -0.7}},
      {{620, 470, -1.0}, {20, 470, 7.5}, {320, 200, 5.5}},
  };
  for (const auto& arrangement : arrangements) {
    ChargeTable charges = makeCharges(arrangement);
    TracedRun run = traceRun(charges, 1000, 3000000);
    ASSERT_TRUE(run.done) << arrangement.size();
    size_t next = 0;
    for (int c = 1; c <= charges.chargeCount; ++c) {
      for (int k = 1; k <= linesPerCharge(charges.slots[c].q); ++k, ++next) {
        ASSERT_LT(next, run.lines.size());
        EXPECT_EQ(run.lines[next].source, c);
        EXPECT_EQ(run.lines[next].entry, k);
        EXPECT_EQ(run.lines[next].startX, charges.slots[c].x + StartOffsetTable[k].dx);
        EXPECT_EQ(run.lines[next].startY, charges.slots[c].y + StartOffsetTable[k].dy);
      }
    }
    EXPECT_EQ(next, run.lines.size());
    for (const TracedLine& line : run.lines) {
      EXPECT_FALSE(line.firstDrawn) << line.source << "/" << line.entry;
      EXPECT_EQ(line.brokenJoins, 0) << line.source << "/" << line.entry;
    }
  }
}

// A positive and a negative charge of magnitude 3 (four diagonal lines each): every line
// of the positive one ends either in the first step that starts within 2 px of the negative
// one or beyond the bound; the negative one's own lines are captured at once and leave no
// trace.
TEST(WholeRun, LinesEndAtNegativeCharge) {
  ChargeTable charges = makeCharges({{200, 250, 3.0}, {400, 250, -3.0}});
  TracedRun run = traceRun(charges, 2000, 3000000);
  ASSERT_TRUE(run.done);
  ASSERT_EQ(run.lines.size(), 8u);
  int captured = 0;
  for (int i = 0; i < 4; ++i) {
    const TracedLine& line = run.lines[i];
    EXPECT_GT(line.drawn, 0) << i;
    if (line.last.captured) {
      ++captured;
      EXPECT_LT(std::hypot(line.lastHeadX - 400, line.lastHeadY - 250), 2.0) << i;
    } else {
      EXPECT_TRUE(outsideRectangle(line.endX, line.endY, 2000)) << i;
    }
  }
  EXPECT_GT(captured, 0);
  for (int i = 4; i < 8; ++i) {
    EXPECT_EQ(run.lines[i].source, 2);
    EXPECT_EQ(run.lines[i].drawn, 0) << i;
    EXPECT_TRUE(run.lines[i].last.captured) << i;
    EXPECT_LE(run.lines[i].steps, 5) << i;
  }
}

// Runs that used to go on for ever (endless.h): each ends by itself now. Every line makes
// the steps that stepHead alone makes from its start, up to its end; a line that ends
// neither captured nor beyond the bound, stepped on in the same way, would never end and
// would never draw a segment that it had not drawn.
TEST(WholeRun, LinesThatGoRoundForEverEndThere) {
  for (const EndlessArrangement& arrangement : endlessArrangements()) {
    SCOPED_TRACE(arrangement.name);
    const ChargeTable charges = makeCharges(arrangement.charges);
    FieldLineState state = firstLine(charges);
    int endless = 0;
    long steps = 0;
    while (!state.done) {
      double x = state.headX, y = state.headY;
      int32_t pixelX = state.pixelX, pixelY = state.pixelY;
      const Sequence line = sequenceOf(state);
      std::set<Ends> drawn;
      LineStep alone{};
      do {
        ASSERT_LT(++steps, 10'000'000) << "the run does not end";
        alone = stepHead(charges, x, y, 2000);
        Segment segment{};
        ASSERT_EQ(traceStep(state, charges, 2000, segment), alone.drawn);
        if (alone.drawn) {
          ASSERT_EQ(endsOf(segment), Ends(pixelX, pixelY, alone.pixelX, alone.pixelY));
          drawn.insert(endsOf(segment));
        }
        x = alone.headX, y = alone.headY, pixelX = alone.pixelX, pixelY = alone.pixelY;
        if (sequenceOf(state) == line) {
          ASSERT_EQ(positionOf(state), Position(x, y, pixelX, pixelY));
        }
      } while (sequenceOf(state) == line);
      if (alone.ends) continue;
      ++endless;
      for (int k = 0; k < 100'000; ++k) {
        alone = stepHead(charges, x, y, 2000);
        ASSERT_FALSE(alone.ends) << "step " << k << " after its end";
        if (alone.drawn) {
          ASSERT_EQ(drawn.count(Ends(pixelX, pixelY, alone.pixelX, alone.pixelY)), 1u) << k;
        }
        x = alone.headX, y = alone.headY, pixelX = alone.pixelX, pixelY = alone.pixelY;
      }
    }
    EXPECT_EQ(endless, arrangement.endlessLines);
  }
}

// A run starts at line 1 of charge 1, however it steps.
TEST(WholeRun, StartRunStartsAtTheFirstLine) {
  ChargeTable charges = makeCharges({{50, 300, -9.5}, {500, 300, 1.0}});
  for (Stepping stepping : {Stepping{}, fastestStepping()}) {
    const FieldLineRun run = startRun(charges, 2000, stepping);
    EXPECT_EQ(sequenceOf(run.state()), Sequence(1, 16, 2, false));
    EXPECT_EQ(positionOf(run.state()), startedAt(46, 296));
  }
}

}  // namespace

}  // namespace efield
