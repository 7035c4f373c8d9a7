// The potentials worked out in vector lanes are potentialAt's, bit for bit, with every
// kernel this processor runs (each width of each instruction set it has) and with the one
// potentialsAt chooses: over random arrangements of 1 to 20 charges, at pixels on and next
// to the charges, far away and anywhere, in groups of every size the tracer, the column
// pass and the segment pass ask for.
#include "equipotential/potentialfield.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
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

// A field that keeps the tracer's potentials answers as one that works every pixel out
// afresh, bit for bit: with every kernel and pixel by pixel, over random arrangements, for
// each pixel of the screen and the rows and columns around it in a shuffled order (so that
// blocks that share a place in the table meet in one call), pixels far away, and another
// offset, which it does not keep. Asked in groups of 1 to 13, as the tracer and the passes ask.
TEST(PotentialLanes, KeptPotentialsAreThoseWorkedOutAfresh) {
  std::vector<const PotentialKernel*> kernels = runnablePotentialKernels();
  kernels.push_back(nullptr);
  std::mt19937 random(29);
  for (int arrangement = 0; arrangement < 6; ++arrangement) {
    const PotentialKernel* kernel = kernels[arrangement % kernels.size()];
    SCOPED_TRACE((kernel ? nameOf(kernel->set, kernel->width) : "pixel by pixel") + ", arrangement " +
                 std::to_string(arrangement));
    std::vector<Charge> charges;
    for (int i = 0, count = std::min(maxCharges, 1 + arrangement * 4); i < count; ++i) {
      int value = 0;
      while (value == 0) value = static_cast<int>(random() % 199) - 99;
      charges.push_back(Charge{static_cast<int16_t>(random() % 640), static_cast<int16_t>(random() % 480), value / 10.0});
    }
    setCharges(charges, 0.02);
    const PotentialField kept(program.charges, kernel, 1e-6);
    std::vector<int> x, y;
    std::vector<double> epsilons;
    // The pixels from -12 to 12 beyond the screen's edges, in a shuffled order.
    for (int row = -12; row < screenHeight + 12; ++row)
      for (int column = -12; column < screenWidth + 12; ++column) {
        x.push_back(column);
        y.push_back(row);
      }
    for (size_t i = x.size() - 1; i > 0; --i) {
      const size_t j = random() % (i + 1);
      std::swap(x[i], x[j]);
      std::swap(y[i], y[j]);
    }
    for (int far : {-30000, 30000}) {
      x.push_back(far);
      y.push_back(200);
      x.push_back(300);
      y.push_back(far);
    }
    for (size_t i = 0; i < x.size(); ++i) epsilons.push_back(i % 97 == 0 ? 1e-7 : 1e-6);
    double phi[14];
    for (size_t first = 0; first < x.size();) {
      const int count = 1 + static_cast<int>(random() % 13);
      int groupX[13], groupY[13], n = 0;
      const double epsilon = epsilons[first];
      for (; n < count && first + n < x.size() && epsilons[first + n] == epsilon; ++n) {
        groupX[n] = x[first + n];
        groupY[n] = y[first + n];
      }
      phi[n] = -1.0;
      kept.potentialsAt(groupX, groupY, n, epsilon, phi);
      for (int i = 0; i < n; ++i)
        ASSERT_EQ(std::bit_cast<uint64_t>(phi[i]),
                  std::bit_cast<uint64_t>(potentialAt(program.charges, groupX[i], groupY[i], epsilon)))
            << "pixel " << groupX[i] << ", " << groupY[i] << " at offset " << epsilon;
      ASSERT_EQ(phi[n], -1.0) << "nothing is written past the last pixel";
      first += static_cast<size_t>(n);
    }
  }
}

}  // namespace

}  // namespace efield
