// The probe's line for a pixel: its position, the potential and the field of the charges
// that act, in the units of what is typed and to three significant digits, "on a charge" on
// a marker, and nothing where the pointer is off the work area or on the text screen. Each
// line is checked against the sums of Coulomb's law worked out here on their own.
#include <cmath>
#include <complex>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/probe.h"
#include "model/state.h"
#include "model/texts.h"
#include "platform/graphics.h"
#include "scenario.h"
#include "ui/screen.h"

namespace efield {

namespace {

struct ProbeCase {
  const char* name;
  const char* charges;  // script lines after the title: placements, and maybe a prompt left open
  int x, y;
  const char* line;     // the probe's line
};
void PrintTo(const ProbeCase& c, std::ostream* out) { *out << c.name; }

// A charge typed 10 is q = 1: its potential 500 q / d is 10 at 50 px, its field 500 q / d²
// is 0.2 per px there, pointing away from it; a charge typed -10 pulls the field in.
const char* const positive = "click 300 250\ntype 10\nkey Enter\n";
const char* const negative = "click 400 250\ntype -10\nkey Enter\n";
const char* const dipole = "click 300 250\ntype 10\nkey Enter\nclick 400 250\ntype -10\nkey Enter\n";
const char* const square =
    "click 260 220\ntype 20\nkey Enter\nclick 380 220\ntype 20\nkey Enter\n"
    "click 380 340\ntype 20\nkey Enter\nclick 260 340\ntype 20\nkey Enter\n";
const char* const twoLargest = "click 300 250\ntype 99\nkey Enter\nclick 310 250\ntype 99\nkey Enter\n";
// A charge of 7, the whole screen cleared, and a click whose prompt is still open.
const char* const clearedThenPrompt =
    "click 200 300\ntype 7\nkey Enter\nclick 375 30\nclick 260 265\nclick 400 300\n";
// A charge placed and the prompt of the next one open.
const char* const positiveThenPrompt = "click 300 250\ntype 10\nkey Enter\nclick 400 250\ntype 5\n";

// The lines as the program in English shows them.
const ProbeCase probeCases[] = {
    {"RightOfAPositiveCharge", positive, 350, 250, "x 350  y 250   φ = 10.0   E = 0.200 per px towards 0° →"},
    {"AboveIt", positive, 300, 200, "x 300  y 200   φ = 10.0   E = 0.200 per px towards 90° ↑"},
    {"LeftOfIt", positive, 250, 250, "x 250  y 250   φ = 10.0   E = 0.200 per px towards 180° ←"},
    {"BelowItTwiceAsFar", positive, 300, 350, "x 300  y 350   φ = 5.00   E = 0.0500 per px towards 270° ↓"},
    {"Diagonally", positive, 330, 220, "x 330  y 220   φ = 11.8   E = 0.278 per px towards 45° ↗"},
    {"OnTheChargeItself", positive, 300, 250, "x 300  y 250   on a charge"},
    {"OnTheRimOfItsMarker", positive, 304, 252, "x 304  y 252   on a charge"},
    {"JustOffItsMarker", positive, 305, 250, "x 305  y 250   φ = 100   E = 20.0 per px towards 0° →"},
    {"TowardsANegativeCharge", negative, 350, 250, "x 350  y 250   φ = -10.0   E = 0.200 per px towards 0° →"},
    {"MidwayInADipole", dipole, 350, 250, "x 350  y 250   φ = 0   E = 0.400 per px towards 0° →"},
    {"OnTheDipolesBisector", dipole, 350, 300, "x 350  y 300   φ = 0   E = 0.141 per px towards 0° →"},
    {"CentreOfFourEqualCharges", square, 320, 280, "x 320  y 280   φ = 47.1   E = 0"},
    {"BetweenTwoLargest", twoLargest, 305, 250, "x 305  y 250   φ = 1980   E = 0"},
    {"NoCharges", "", 100, 100, "x 100  y 100   φ = 0   E = 0"},
    {"ClearedChargeWhileAPromptIsOpen", clearedThenPrompt, 450, 300, "x 450  y 300   φ = 0   E = 0"},
    {"OnTheMarkerOfANewChargeBeingTyped", clearedThenPrompt, 400, 300, "x 400  y 300   φ = 0   E = 0"},
    {"AnOlderChargeWhileAPromptIsOpen", positiveThenPrompt, 350, 250,
     "x 350  y 250   φ = 10.0   E = 0.200 per px towards 0° →"},
    {"TopRowOfTheWorkArea", positive, 300, 81, "x 300  y 81   φ = 2.96   E = 0.0175 per px towards 90° ↑"},
    {"TheSeparator", positive, 300, 80, ""},
    {"TheMenuStrip", positive, 300, 30, ""},
    {"RightOfTheScreen", positive, 640, 300, ""},
    {"BelowTheScreen", positive, 300, 480, ""},
    {"LeftOfTheScreen", positive, -1, 300, ""},
};

// The potential and the field at (x, y) from Coulomb's law, in typed units: 500 q / d, and
// 500 q / d² away from each charge, for the charges that act (all but a new one at its prompt).
struct Expected {
  long double potential = 0;
  std::complex<long double> field;  // x to the right, y upwards
};
Expected coulombAt(int x, int y) {
  Expected sum;
  const int acting = program.charges.chargeCount - (program.newChargePending ? 1 : 0);
  for (int k = 1; k <= acting; ++k) {
    const Charge& charge = program.charges.slots[k];
    const std::complex<long double> away(x - charge.x, charge.y - y);
    const long double q = std::lround(charge.q * 10) / 10.0L;
    sum.potential += 500 * q / std::abs(away);
    sum.field += 500 * q * away / std::pow(std::abs(away), 3.0L);
  }
  return sum;
}

// Whether shown, a number of three significant digits, is exact rounded there.
::testing::AssertionResult showsRounded(const std::string& shown, long double exact) {
  const long double value = std::stold(shown);
  if (std::fabs(exact) < 1e-9L) {
    if (shown == "0") return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << shown << " where the exact value is " << exact;
  }
  const long double unit = std::pow(10.0L, std::floor(std::log10(std::fabs(exact))) - 2);
  if (std::fabs(value - exact) <= unit / 2 * 1.000001L) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << shown << " is not " << exact << " to three significant digits";
}

class Probe : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(Probe, DescribesThePixel) {
  const ProbeCase& c = GetParam();
  const ScenarioResult result = runScenario(std::string("key Space\n") + c.charges, Language::english);
  ASSERT_EQ(result.status, 3) << result.message;
  const std::string line = describePoint(c.x, c.y);
  EXPECT_EQ(line, c.line);
  std::smatch numbers;
  static const std::regex reading("φ = (\\S+)   E = (\\S+)(?: per px towards (\\d+)°)?");
  if (!std::regex_search(line, numbers, reading)) return;
  const Expected exact = coulombAt(c.x, c.y);
  EXPECT_TRUE(showsRounded(numbers[1], exact.potential)) << "φ";
  EXPECT_TRUE(showsRounded(numbers[2], std::abs(exact.field))) << "E";
  if (numbers[3].matched) {
    const long double degrees = std::arg(exact.field) * 180 / 3.14159265358979323846L;
    EXPECT_EQ(std::stol(numbers[3]), (std::lround(degrees) + 360) % 360) << "direction";
  }
}

INSTANTIATE_TEST_SUITE_P(Probe, Probe, ::testing::ValuesIn(probeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every pixel a marker of any size covers is "on a charge", and so is its centre; a pixel
// more than half a pixel beyond its radius is not.
TEST(ProbeOnAMarker, EveryMarkerPixelIsOnTheCharge) {
  const ScenarioResult result = runScenario(std::string("key Space\n") + positive, Language::english);
  ASSERT_EQ(result.status, 3) << result.message;
  program.settings.hideChargeValue = chargeValuesHidden;
  for (int radius = 2; radius <= 6; ++radius) {
    program.settings.chargeRadius = static_cast<int16_t>(radius);
    redrawWorkArea();
    for (int y = 250 - 8; y <= 250 + 8; ++y) {
      for (int x = 300 - 8; x <= 300 + 8; ++x) {
        const bool onMarker = getpixel(x, y) == 13 || (x == 300 && y == 250);
        const double distance = std::hypot(x - 300, y - 250);
        const bool onCharge = describePoint(x, y).ends_with("on a charge");
        if (onMarker) {
          EXPECT_TRUE(onCharge) << "radius " << radius << ": " << x << "," << y;
        }
        if (distance > radius + 0.5) {
          EXPECT_FALSE(onCharge) << "radius " << radius << ": " << x << "," << y;
        }
      }
    }
  }
}

// The program in Russian says it in Russian.
TEST(ProbeInRussian, NamesTheFieldInRussian) {
  const ScenarioResult result = runScenario(std::string("key Space\n") + positive);
  ASSERT_EQ(result.status, 3) << result.message;
  EXPECT_EQ(describePoint(350, 250), "x 350  y 250   φ = 10.0   E = 0.200 на px, направление 0° →");
  EXPECT_EQ(describePoint(301, 251), "x 301  y 251   на заряде");
}

// The title screen is text: nothing to probe.
TEST(ProbeOnTheTitle, ShowsNothing) {
  const ScenarioResult result = runScenario("");
  ASSERT_EQ(result.status, 3) << result.message;
  EXPECT_EQ(describePoint(300, 250), "");
}

}  // namespace

}  // namespace efield
