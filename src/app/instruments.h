#pragma once
// The instruments over the program's picture: the voltmeter's two probes A and B, the
// ruler between them, and the path of a test charge released (app/motion.h). What they
// read is a panel beside the screen; their markers, the ruler and the path are drawn over
// the picture a backend shows or writes, like the views, never into the screen.
#include <string>
#include <vector>

#include "platform/panels.h"
#include "platform/views.h"

namespace efield {

// What the voltmeter and the ruler read between A at (ax, ay) and B at (bx, by), in the
// units the probe shows, from the charges that act now.
struct InstrumentReading {
  bool onCharge[2] = {};       // A, B: on a charge's marker, where nothing is read
  double potential[2] = {};    // φ(A), φ(B)
  double voltage = 0;          // ΔV = φ(B) − φ(A)
  double work = 0;             // W = q·ΔV: the work to carry the test charge q from A to B
  double length = 0;           // |AB| in pixels
  double degrees = 0;          // the direction from A to B, counter-clockwise from the right (y upwards), -180 to 180
  double meanField = 0;        // the field along AB on the mean, −ΔV / |AB| (0 when A = B)
  double middleField = 0;      // the field's part along AB at its middle (its strength when A = B); 0 on a charge
  bool middleOnCharge = false; // the middle lies on a charge's marker
};
// The reading between (ax, ay) and (bx, by) for a test charge q.
InstrumentReading readInstruments(int ax, int ay, int bx, int by, double q);

// The instruments' line: the voltmeter's (A, B, ΔV, W) while it is shown, the ruler's
// (length, grid steps, angle; the field along it with the voltmeter) while it is shown,
// and the test charge released last; "" when none of them shows.
std::string describeInstruments(int x, int y);
// The instruments' panel beside the screen.
extern const Panel instrumentPanel;

// The pixels of the test charge released last and of the field line beside it (none while
// a charge is held: the path was made by the charges as they were).
std::vector<ViewPixel> pathPixels();
// The pixels of the probes' markers, over the ruler between them when withRuler.
std::vector<ViewPixel> probePixels(bool withRuler);

}  // namespace efield
