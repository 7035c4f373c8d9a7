#pragma once
// The probe: what the program knows about a pixel of the work area, for a host to show
// beside the screen (never on it) while the pointer moves over it; and the step by which a
// host's keyboard pointer moves with Shift.
#include <string>

// The probe's line for pixel (x, y): its position, the potential as the equipotential tracer
// computes it, and the strength and direction of the field as the field-line stepping
// samples it, in the units the user types (a charge typed 10 has potential 10 at 50 px).
// Empty outside the work area and on the text screen.
std::string describePoint(int x, int y);
// The pixels of a Shift step of the keyboard's pointer: the grid's spacing.
int pointerStep();
