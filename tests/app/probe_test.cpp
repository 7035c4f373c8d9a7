// The probe's line for a pixel: its position, the potential as the equipotential tracer
// computes it and the field as the field-line stepping samples it, both in the units of
// what is typed, and nothing where the pointer is off the work area or on the text screen.
#include <string>

#include <gtest/gtest.h>

#include "app/probe.h"
#include "model/texts.h"
#include "scenario.h"

namespace {

struct ProbeCase {
  const char* name;
  const char* charges;  // script lines that place the charges
  int x, y;
  const char* line;     // the probe's line
};
void PrintTo(const ProbeCase& c, std::ostream* out) { *out << c.name; }

// A charge typed 10 is q = 1: its potential 500 q / d is 10 at 50 px, its field 500 q / d²
// is 0.2 per px there, pointing away from it; a charge typed -10 pulls the field in.
const char* const positive = "click 300 250\ntype 10\nkey Enter\n";
const char* const negative = "click 400 250\ntype -10\nkey Enter\n";
const char* const both = "click 300 250\ntype 10\nkey Enter\nclick 400 250\ntype -10\nkey Enter\n";

// The lines as the program in English shows them.
const ProbeCase probeCases[] = {
    {"RightOfAPositiveCharge", positive, 350, 250, "x 350  y 250   φ = 10   E = 0.2 per px towards 0° →"},
    {"AboveIt", positive, 300, 200, "x 300  y 200   φ = 10   E = 0.2 per px towards 90° ↑"},
    {"LeftOfIt", positive, 250, 250, "x 250  y 250   φ = 10   E = 0.2 per px towards 180° ←"},
    {"BelowItTwiceAsFar", positive, 300, 350, "x 300  y 350   φ = 5   E = 0.05 per px towards 270° ↓"},
    {"Diagonally", positive, 330, 220, "x 330  y 220   φ = 11.785   E = 0.2778 per px towards 45° ↗"},
    // On the charge's own pixel the potential is of the order of q / ε, and the field
    // leaves out a charge closer than 2 px.
    {"OnTheChargeItself", positive, 300, 250, "x 300  y 250   φ = 3.5355e+08   E = 0"},
    {"TowardsANegativeCharge", negative, 350, 250, "x 350  y 250   φ = -10   E = 0.2 per px towards 0° →"},
    // Halfway between opposite charges the potential is not quite 0: the tracer's ε brings
    // the point a little nearer to the charge up and to the left of it.
    {"BetweenBoth", both, 350, 300, "x 350  y 300   φ = 1.4142e-07   E = 0.1414 per px towards 0° →"},
    {"NoCharges", "", 100, 100, "x 100  y 100   φ = 0   E = 0"},
    {"TopRowOfTheWorkArea", positive, 300, 81, "x 300  y 81   φ = 2.9586   E = 0.01751 per px towards 90° ↑"},
    {"TheSeparator", positive, 300, 80, ""},
    {"TheMenuStrip", positive, 300, 30, ""},
    {"RightOfTheScreen", positive, 640, 300, ""},
    {"BelowTheScreen", positive, 300, 480, ""},
    {"LeftOfTheScreen", positive, -1, 300, ""},
};

class Probe : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(Probe, DescribesThePixel) {
  const ProbeCase& c = GetParam();
  const ScenarioResult result = runScenario(std::string("key Space\n") + c.charges, Language::english);
  ASSERT_EQ(result.status, 3) << result.message;
  EXPECT_EQ(describePoint(c.x, c.y), c.line);
}

INSTANTIATE_TEST_SUITE_P(Probe, Probe, ::testing::ValuesIn(probeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The program in Russian says it in Russian.
TEST(ProbeInRussian, NamesTheFieldInRussian) {
  const ScenarioResult result = runScenario(std::string("key Space\n") + positive);
  ASSERT_EQ(result.status, 3) << result.message;
  EXPECT_EQ(describePoint(350, 250), "x 350  y 250   φ = 10   E = 0.2 на px, направление 0° →");
}

// The title screen is text: nothing to probe.
TEST(ProbeOnTheTitle, ShowsNothing) {
  const ScenarioResult result = runScenario("");
  ASSERT_EQ(result.status, 3) << result.message;
  EXPECT_EQ(describePoint(300, 250), "");
}

}  // namespace
