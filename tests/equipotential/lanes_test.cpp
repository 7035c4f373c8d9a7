// The potentials worked out in vector lanes are potentialAt's, bit for bit, with every
// kernel this processor runs (each width of each instruction set it has) and with the one
// potentialsAt chooses: over random arrangements of 1 to 20 charges, at pixels on and next
// to the charges, far away and anywhere, in groups of every size the tracer, the column
// pass and the segment pass ask for.
#include "equipotential/potentialfield.h"

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixture.h"

namespace efield {

namespace {

// Where the pixels of a group lie.
enum class PixelKind { anywhere, onCharges, nextToCharges, farAway };

struct LanesCase {
  std::string name;
  PixelKind kind;
  double epsilon;
};
void PrintTo(const LanesCase& c, std::ostream* out) { *out << c.name; }

// A pixel of the given kind for the charges in the table.
void placePixel(std::mt19937& random, PixelKind kind, int& x, int& y) {
  const Charge& c = program.charges.slots[1 + random() % program.charges.chargeCount];
  switch (kind) {
    case PixelKind::anywhere:
      x = static_cast<int>(random() % 700) - 30;
      y = static_cast<int>(random() % 540) - 30;
      return;
    case PixelKind::onCharges:
      x = c.x;
      y = c.y;
      return;
    case PixelKind::nextToCharges:
      x = c.x + static_cast<int>(random() % 5) - 2;
      y = c.y + static_cast<int>(random() % 5) - 2;
      return;
    case PixelKind::farAway:
      x = static_cast<int>(random() % 60000) - 30000;
      y = static_cast<int>(random() % 60000) - 30000;
      return;
  }
}

class PotentialLanes : public testing::TestWithParam<LanesCase> {};

// The potentials of one kernel (null: potentialsAt) over random arrangements and pixels of the case's kind.
void expectPlainPotentials(const PotentialKernel* kernel, const LanesCase& c) {
  SCOPED_TRACE(kernel ? nameOf(kernel->set, kernel->width) : "potentialsAt");
  std::mt19937 random(static_cast<unsigned>(c.kind) * 7 + (c.epsilon > 5e-7 ? 1 : 0));
  for (int arrangement = 0; arrangement < 1500; ++arrangement) {
    std::vector<Charge> charges;
    const int count = 1 + arrangement % 20;
    // Every third arrangement is crowded, so that charges share pixels and their terms cancel.
    const int spread = arrangement % 3 == 0 ? 8 : 600;
    for (int i = 0; i < count; ++i) {
      int value = 0;
      while (value == 0) value = static_cast<int>(random() % 199) - 99;
      charges.push_back(Charge{static_cast<int16_t>(20 + random() % spread), static_cast<int16_t>(90 + random() % spread),
                               value / 10.0});
    }
    setCharges(charges, 0.02);
    const int pixels = static_cast<int>(random() % 14);  // 0 to 13: every remainder of four
    std::vector<int> x(pixels), y(pixels);
    for (int i = 0; i < pixels; ++i) placePixel(random, c.kind, x[i], y[i]);
    std::vector<double> phi(pixels + 1, -1.0);
    if (kernel) {
      LaneCharges lanes;
      layOutCharges(program.charges, lanes);
      kernel->potentials(lanes, x.data(), y.data(), pixels, c.epsilon, phi.data());
    } else {
      potentialsAt(program.charges, x.data(), y.data(), pixels, c.epsilon, phi.data());
    }
    for (int i = 0; i < pixels; ++i)
      ASSERT_EQ(std::bit_cast<uint64_t>(phi[i]), std::bit_cast<uint64_t>(potentialAt(program.charges, x[i], y[i], c.epsilon)))
          << "arrangement " << arrangement << ", pixel " << i << " at " << x[i] << ", " << y[i];
    EXPECT_EQ(phi[pixels], -1.0) << "nothing is written past the last pixel";
  }
}

TEST_P(PotentialLanes, AreThePlainPotentialsToTheLastBit) {
  for (const PotentialKernel* kernel : runnablePotentialKernels()) expectPlainPotentials(kernel, GetParam());
  expectPlainPotentials(nullptr, GetParam());
}

// Both offsets the program measures with: the start-point passes' and the tracer's.
INSTANTIATE_TEST_SUITE_P(Pixels, PotentialLanes,
                         testing::Values(LanesCase{"AnywherePasses", PixelKind::anywhere, 1e-7},
                                         LanesCase{"AnywhereTracer", PixelKind::anywhere, 1e-6},
                                         LanesCase{"OnChargesPasses", PixelKind::onCharges, 1e-7},
                                         LanesCase{"OnChargesTracer", PixelKind::onCharges, 1e-6},
                                         LanesCase{"NextToChargesPasses", PixelKind::nextToCharges, 1e-7},
                                         LanesCase{"NextToChargesTracer", PixelKind::nextToCharges, 1e-6},
                                         LanesCase{"FarAwayPasses", PixelKind::farAway, 1e-7},
                                         LanesCase{"FarAwayTracer", PixelKind::farAway, 1e-6}),
                         [](const testing::TestParamInfo<LanesCase>& info) { return info.param.name; });

// An empty table gives 0 everywhere, as potentialAt does.
TEST(PotentialLanes, EmptyTableGivesZero) {
  setCharges({}, 0.02);
  const int x[5] = {0, 1, 2, 3, 4}, y[5] = {5, 6, 7, 8, 9};
  double phi[5] = {1, 1, 1, 1, 1};
  potentialsAt(program.charges, x, y, 5, 1e-6, phi);
  for (double value : phi) EXPECT_EQ(std::bit_cast<uint64_t>(value), std::bit_cast<uint64_t>(0.0));
}

}  // namespace

}  // namespace efield
