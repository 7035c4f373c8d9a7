#pragma once
// The pixel-by-pixel tracer of an equipotential line.
#include "model/charges.h"

// Trace the line of potential v of charges from every start point that no earlier trace covered.
void traceEquipotentials(const ChargeTable& charges, double v);
