// The potential of the charge set and the two start-point passes, on small tables of charges.
#include "equipotential/potential.h"

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "equipotential/potentialfield.h"
#include "fixture.h"

namespace efield {

namespace {

struct PotentialCase {
  std::string name;
  std::vector<Charge> charges;
  int x, y;
  double epsilon;
  double expected;
};

void PrintTo(const PotentialCase& c, std::ostream* os) { *os << c.name; }

class PotentialAt : public testing::TestWithParam<PotentialCase> {};

TEST_P(PotentialAt, SumsChargeOverDistance) {
  const PotentialCase& c = GetParam();
  setCharges(c.charges, 0.02);
  EXPECT_NEAR(potentialAt(program.charges, c.x, c.y, c.epsilon), c.expected, std::fabs(c.expected) * 1e-9 + 1e-15);
}

// The offset is added to charge minus point in both axes, so it shortens the distance on one
// side of a charge and lengthens it on the other.
INSTANTIATE_TEST_SUITE_P(
    Cases, PotentialAt,
    testing::Values(
        PotentialCase{"EmptyTable", {}, 100, 100, 1e-7, 0.0},
        PotentialCase{"ThreeFourFive", {{10, 10, 2.0}}, 13, 14, 0.0, 0.4},
        PotentialCase{"OffsetShortensBelowRight", {{10, 10, 2.0}}, 13, 14, 0.5, 2.0 / std::sqrt(18.5)},
        PotentialCase{"OffsetLengthensAboveLeft", {{10, 10, 2.0}}, 7, 6, 0.5, 2.0 / std::sqrt(32.5)},
        PotentialCase{"OwnPixel", {{50, 60, 0.5}}, 50, 60, 1e-7, 0.5 / (1e-7 * std::sqrt(2.0))},
        PotentialCase{"OppositePairCancelsMidway", {{0, 100, 1.0}, {20, 100, -1.0}}, 10, 100, 0.0, 0.0},
        PotentialCase{"TermsAdd", {{0, 0, 1.0}, {0, 8, 3.0}}, 0, 4, 0.0, 1.0},
        PotentialCase{"NegativeCharge", {{300, 300, -9.9}}, 300, 200, 0.0, -0.099}),
    [](const testing::TestParamInfo<PotentialCase>& info) { return info.param.name; });

struct PassCase {
  std::string name;
  std::vector<Charge> charges;
  double potential;
  int expectedCount;
  std::vector<Point16> expectedEntries;  // entries 1, 2, … as the pass leaves them
  Point16 firstEntryBefore;              // what entry 1 holds when the pass starts
};

void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

void expectEntries(const PassCase& c) {
  const EquipotentialState& state = program.equipotential;
  EXPECT_EQ(state.startCount, c.expectedCount);
  for (size_t k = 0; k < c.expectedEntries.size(); ++k) {
    EXPECT_EQ(state.StartPointList[k + 1].x, c.expectedEntries[k].x) << "entry " << k + 1;
    EXPECT_EQ(state.StartPointList[k + 1].y, c.expectedEntries[k].y) << "entry " << k + 1;
  }
}

class SegmentPass : public testing::TestWithParam<PassCase> {};

TEST_P(SegmentPass, FindsStartPoints) {
  const PassCase& c = GetParam();
  setCharges(c.charges, c.potential);
  program.equipotential.StartPointList[1] = c.firstEntryBefore;
  findSegmentStartPoints(program.equipotential, program.charges, soughtPotential);
  expectEntries(c);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentPass,
    testing::Values(
        PassCase{"NoChargeOnPositiveSide", {{300, 300, -1.0}}, 0.02, 0, {{0, 0}}, {}},
        PassCase{"NoChargeOnNegativeSide", {{300, 300, 1.0}, {200, 300, 2.0}}, -0.02, 0, {{0, 0}}, {}},
        // A diagonal segment is walked along y with slope 1: the entry lies on the diagonal.
        PassCase{"RisingDiagonal", {{200, 200, 1.0}, {240, 240, -1.0}}, 0.02, 1, {{215, 215}}, {}},
        PassCase{"PartnerFirstInTable", {{240, 240, -1.0}, {200, 200, 1.0}}, 0.02, 1, {{215, 215}}, {}},
        PassCase{"FallingDiagonal", {{200, 240, 1.0}, {240, 200, -1.0}}, 0.02, 1, {{215, 225}}, {}},
        // w = 100, h = 1: the walk's y offset at x = 250 is nearest(0.5), which is 0, so the
        // walk meets the pixel of the crossing on the charge's row.
        PassCase{"HalfRoundsToEven", {{200, 300, 1.0}, {300, 301, -1.0}}, 0.000004, 1, {{250, 300}}, {}},
        PassCase{"HalfRoundsToEvenFalling", {{200, 301, 1.0}, {300, 300, -1.0}}, 0.000004, 1, {{250, 301}}, {}},
        // Partners 3000 pixels to the right and 1/6000 of a pixel farther away, up: the larger
        // offset of a positive V makes the one above the nearer, the smaller one of a negative
        // V leaves the one on the right the nearer.
        PassCase{"OffsetOfPositivePotential", {{300, 300, 1.0}, {3300, 300, -1.0}, {299, -2700, -1.0}}, 0.02, 1,
                 {{300, 252}}, {}},
        PassCase{"OffsetOfNegativePotential", {{300, 300, -1.0}, {3300, 300, 1.0}, {299, -2700, 1.0}}, -0.02, 1,
                 {{348, 300}}, {}},
        // Partner on the charge's own pixel: nothing is examined, the entry keeps what it held.
        PassCase{"PartnerOnSamePixel", {{200, 200, 1.0}, {200, 200, -1.0}}, 0.02, 1, {{7, 8}}, {7, 8}},
        // Partner on the next pixel: only the two charge pixels are walked, neither is taken.
        PassCase{"PartnerBeside", {{200, 200, 1.0}, {201, 200, -1.0}}, 0.02, 1, {{0, 0}}, {}},
        PassCase{"PartnerBelow", {{200, 200, 1.0}, {200, 201, -1.0}}, 0.02, 1, {{0, 0}}, {}},
        // Two partners 40 pixels away: the offsets make the one above nearer than the one on
        // the right, whatever their order; with equal offset sums the lower index wins.
        PassCase{"TieAboveBeatsRight", {{200, 200, 1.0}, {240, 200, -1.0}, {200, 160, -1.0}}, 0.02, 1,
                 {{200, 188}}, {}},
        PassCase{"TieAboveBeatsRightListedFirst", {{200, 200, 1.0}, {200, 160, -1.0}, {240, 200, -1.0}},
                 0.02, 1, {{200, 188}}, {}},
        PassCase{"TieAboveBeatsRightNegative", {{200, 200, -1.0}, {240, 200, 1.0}, {200, 160, 1.0}}, -0.02,
                 1, {{200, 188}}, {}},
        PassCase{"TieRightBelowLowerIndexRight", {{200, 200, 1.0}, {240, 200, -1.0}, {200, 240, -1.0}},
                 0.02, 1, {{212, 200}}, {}},
        PassCase{"TieRightBelowLowerIndexBelow", {{200, 200, 1.0}, {200, 240, -1.0}, {240, 200, -1.0}},
                 0.02, 1, {{200, 212}}, {}},
        // A small charge and a large potential: the best pixel touches the charge and is given up.
        PassCase{"GivenUpNextToCharge", {{200, 200, 0.1}, {300, 200, -0.1}}, 0.198, 0, {{201, 200}}, {}},
        // The next charge reuses the entry; a walk that takes nothing leaves the old point in it.
        PassCase{"ReusedEntryKeepsOldPoint",
                 {{200, 200, 0.1}, {300, 200, -0.1}, {400, 300, 1.0}, {401, 300, -1.0}}, 0.198, 1,
                 {{201, 200}}, {}},
        PassCase{"ReusedEntryOverwritten",
                 {{200, 200, 0.1}, {300, 200, -0.1}, {400, 300, 1.0}, {460, 300, -1.0}}, 0.198, 1,
                 {{405, 300}}, {}},
        // Mirror images across the diagonal through (300, 300): φ there is exactly 0, which
        // matches a positive V and comes closest to a small one.
        PassCase{"ZeroPotentialMatchesPositive", {{305, 295, 1.0}, {295, 305, -1.0}}, 0.002, 1, {{300, 300}},
                 {}},
        PassCase{"ZeroPotentialMissesNegative", {{305, 295, -1.0}, {295, 305, 1.0}}, -0.002, 1, {{301, 299}},
                 {}},
        PassCase{"EntriesInTableOrder",
                 {{100, 300, 1.0}, {200, 300, -1.0}, {400, 300, 1.0}, {500, 300, -1.0}}, 0.02, 2,
                 {{130, 300}, {428, 300}}, {}}),
    [](const testing::TestParamInfo<PassCase>& info) { return info.param.name; });

class ColumnPass : public testing::TestWithParam<PassCase> {};

TEST_P(ColumnPass, FindsStartPoints) {
  const PassCase& c = GetParam();
  setCharges(c.charges, c.potential);
  findColumnStartPoints(program.equipotential, program.charges, soughtPotential);
  expectEntries(c);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnPass,
    testing::Values(
        PassCase{"NoChargeOnPositiveSide", {{300, 300, -1.0}}, 0.02, 0, {{0, 0}}, {}},
        PassCase{"NoChargeOnNegativeSide", {{300, 300, 1.0}}, -0.02, 0, {{0, 0}}, {}},
        // Typed 10 and 10: the level lies 50 pixels away; the upper crossing comes closer.
        PassCase{"SingleCharge", {{320, 280, 1.0}}, 0.02, 1, {{320, 230}}, {}},
        PassCase{"SingleNegativeCharge", {{320, 280, -1.0}}, -0.02, 1, {{320, 230}}, {}},
        PassCase{"StartInMenuStrip", {{320, 100, 1.0}}, 0.02, 1, {{320, 50}}, {}},
        // φ is exactly 0 at (300, 250); the pass wants V's strict sign and takes the pixel below.
        PassCase{"ZeroPotentialNeverTaken", {{300, 300, 1.0}, {350, 250, -1.0}}, 1e-9, 1, {{300, 251}}, {}},
        // No give-up test: a start point next to its charge stays in use.
        PassCase{"NextToChargeKept", {{320, 240, 0.1}}, 0.198, 1, {{320, 241}}, {}},
        // A big opposite charge beside it: no pixel of the column has V's sign, the entry stays.
        PassCase{"NothingTakenEntryInUse", {{320, 240, 0.1}, {321, 240, -9.9}}, 0.02, 1, {{0, 0}}, {}},
        PassCase{"EntriesInTableOrder", {{100, 300, 1.0}, {200, 300, -1.0}, {400, 200, 1.0}}, 0.02, 2,
                 {{100, 338}, {400, 246}}, {}}),
    [](const testing::TestParamInfo<PassCase>& info) { return info.param.name; });

// V exactly halfway between the potentials of two pixels. The pixels below are chosen so
// that the two potentials add up without rounding, which makes both exactly as close to V.
double midpoint(Point16 a, Point16 b) {
  return (potentialAt(program.charges, a.x, a.y, 1e-7) + potentialAt(program.charges, b.x, b.y, 1e-7)) / 2;
}

// Whether a and b are exactly as close to V.
bool tied(Point16 a, Point16 b) {
  return std::fabs(soughtPotential - potentialAt(program.charges, a.x, a.y, 1e-7)) ==
         std::fabs(soughtPotential - potentialAt(program.charges, b.x, b.y, 1e-7));
}

TEST(ColumnPassTie, UpperPixelWins) {
  setCharges({{320, 240, 1.0}}, 0);
  Point16 upper{320, 210}, lower{320, 270};
  soughtPotential = midpoint(upper, lower);
  ASSERT_TRUE(tied(upper, lower));
  findColumnStartPoints(program.equipotential, program.charges, soughtPotential);
  EXPECT_EQ(program.equipotential.StartPointList[1].y, 210);
}

// Two neighbouring pixels of the walk equally close to V: the one nearer xmin wins, whether
// the walk begins at the charge or at its partner.
TEST(SegmentPassTie, PixelNearerWalkStartWins) {
  struct TieCase {
    std::vector<Charge> charges;
    int16_t left;  // x of the left pixel of the tied pair, on row 300
  };
  for (const TieCase& c : {TieCase{{{200, 300, 1.0}, {300, 300, -1.0}}, 225},
                           TieCase{{{300, 300, 1.0}, {200, 300, -1.0}}, 274}}) {
    setCharges(c.charges, 0);
    Point16 left{c.left, 300}, right{static_cast<int16_t>(c.left + 1), 300};
    soughtPotential = midpoint(left, right);
    ASSERT_TRUE(tied(left, right)) << "charge at " << c.charges[0].x;
    findSegmentStartPoints(program.equipotential, program.charges, soughtPotential);
    EXPECT_EQ(program.equipotential.startCount, 1);
    EXPECT_EQ(program.equipotential.StartPointList[1].x, c.left) << "charge at " << c.charges[0].x;
  }
}

TEST(Resets, RunClearsAllButCurrentPoint) {
  EquipotentialState& state = program.equipotential;
  state.StartPointList[5] = {3, 4};
  state.startCount = 5;
  state.covered[2] = true;
  state.TraceHistory[7] = {8, 9};
  state.historyPos = 7;
  state.currentPoint = {11, 12};
  state.stopRequested = true;
  state.stepPhase = 2;
  state.horizontalRun = 40;
  EquipotentialState beforePass = state;

  resetForRun(program.equipotential);
  EXPECT_EQ(state.StartPointList[5].x, 0);
  EXPECT_EQ(state.startCount, 0);
  EXPECT_FALSE(state.covered[2]);
  EXPECT_EQ(state.TraceHistory[7].x, 0);
  EXPECT_EQ(state.historyPos, 0);
  EXPECT_FALSE(state.stopRequested);
  EXPECT_EQ(state.stepPhase, 0);
  EXPECT_EQ(state.horizontalRun, 0);
  EXPECT_EQ(state.currentPoint.x, 11);
  EXPECT_EQ(state.currentPoint.y, 12);

  state = beforePass;
  resetForPass(program.equipotential);
  EXPECT_EQ(state.StartPointList[5].y, 0);
  EXPECT_EQ(state.startCount, 0);
  EXPECT_FALSE(state.covered[2]);
  EXPECT_FALSE(state.stopRequested);
  EXPECT_EQ(state.stepPhase, 0);
  EXPECT_EQ(state.horizontalRun, 0);
  EXPECT_EQ(state.TraceHistory[7].x, 8);
  EXPECT_EQ(state.TraceHistory[7].y, 9);
  EXPECT_EQ(state.currentPoint.y, 12);
}

}  // namespace

}  // namespace efield
