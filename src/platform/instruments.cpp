/*
 * Keeps the two probes' pixel positions and a single launch request that waits until it is taken.
 */
#include "platform/instruments.h"

namespace efield {

Instruments instruments;

bool probesShown() { return viewShown(View::voltmeter) || viewShown(View::ruler); }

int probeAt(int x, int y) {
  if (!probesShown()) return -1;
  for (int p = 1; p >= 0; --p) {
    const int dx = x - instruments.probeX[p], dy = y - instruments.probeY[p];
    // With reach 6, an offset of (4, 4) gives 32 <= 36 and hits; (5, 4) gives 41 and misses.
    if (dx * dx + dy * dy <= probeReach * probeReach) return p;
  }
  return -1;
}

void moveProbe(Probe probe, int x, int y) {
  instruments.probeX[int(probe)] = x;
  instruments.probeY[int(probe)] = y;
}

void askLaunch(const LaunchStart& start) {
  // A request not yet taken is overwritten.
  instruments.launch = start;
  instruments.launchAsked = true;
}

bool takeLaunch(LaunchStart& start) {
  if (!instruments.launchAsked) return false;
  start = instruments.launch;
  instruments.launchAsked = false;
  return true;
}

}  // namespace efield
