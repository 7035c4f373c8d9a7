#pragma once
// The pixel-by-pixel tracer of an equipotential line.

// Trace the line of targetPotential from every start point that no earlier trace covered.
void traceEquipotentials();
