#pragma once
// The potential at many pixels at once: four pixels in the four lanes of a vector, each
// lane summing over the charges in table order with the operations of potentialAt, so that
// every pixel's potential is bit for bit potentialAt's. Used where the tracer's candidates,
// the column pass's rows and the segment pass's pixels are known before they are compared.

#include "model/charges.h"

// Whether the potentials are worked out in vector lanes here (x86-64 with AVX2).
bool potentialLanesAvailable();
// The potentials of charges at the count pixels (x[i], y[i]), measured as
// potentialAt(charges, x[i], y[i], epsilon) is, into phi[i].
void potentialsAt(const ChargeTable& charges, const int x[], const int y[], int count, double epsilon, double phi[]);
