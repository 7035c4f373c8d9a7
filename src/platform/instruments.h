#pragma once
// The instruments a user sets over the program's picture: the two probes A and B of the
// voltmeter and the ruler, the test charge q the voltmeter tells the work for, and a test
// charge asked to be released. Like the views, they are the machine's and never the
// program's: input moves them (a `probe` or `launch` line, a drag of a probe's marker), the
// recording keeps that input, and the program reads them only where it shows or releases.
#include "platform/views.h"

namespace efield {

// A probe of the voltmeter and the ruler.
enum class Probe { a, b };

// Where a test charge starts and what it is, in the units the user types: its charge (a
// typed charge's units), its mass, its velocity in pixels per tick (y downwards).
struct LaunchStart {
  int x = 0, y = 0;
  double q = 1, m = 1;
  double vx = 0, vy = 0;
  bool operator==(const LaunchStart&) const = default;
};

// The bounds of what a test charge may be: its charge either way, its mass, its speed in
// either axis (px per tick) when it is released.
constexpr double largestTestCharge = 99;
constexpr double largestTestMass = 1e6;
constexpr double fastestLaunch = 50;

// The instruments' settings.
struct Instruments {
  int probeX[2] = {200, 440};  // by Probe: its pixel
  int probeY[2] = {300, 300};
  double testCharge = 1;       // q of the work W = q·ΔV the voltmeter shows
  bool launchAsked = false;    // a test charge waits to be released
  LaunchStart launch;          // and how
};
extern Instruments instruments;

// The radius of a probe's marker, pixels; a press this close to its centre takes it.
constexpr int probeMarkerRadius = 4;
constexpr int probeReach = 6;

// Whether the probes show: the voltmeter or the ruler is shown.
bool probesShown();
// The probe whose marker is within reach of (x, y) while the probes show, B before A; -1 for none.
int probeAt(int x, int y);
// Put probe at (x, y).
void moveProbe(Probe probe, int x, int y);
// Ask for a test charge to be released as start says.
void askLaunch(const LaunchStart& start);
// The test charge asked for, if one waits: it is taken, and waits no more.
bool takeLaunch(LaunchStart& start);

}  // namespace efield
