#pragma once
// The field-line run behind the field-line button.

#include "fieldlines/tracing.h"

namespace efield {

// The charges whose lines a run traces: the placed ones, negated when every one is negative
// (every line would run into its own charge before it is ever drawn; their magnitudes give
// the same lines).
ChargeTable chargesToTrace(const ChargeTable& charges);
// Whether exactly two charges are placed and their signs differ: the run draws the straight
// line between them first.
bool oppositePair(const ChargeTable& charges);
// Draw the field lines of the placed charges under the Stop button until done, a key or
// Stop, the lines stepped as this machine steps fastest on the threads the program may use;
// true when the run ended by itself, every line drawn.
bool runFieldLines();
// The same, the lines stepped as given: the picture and the polls are the same either way.
// Threads, when given, receives the threads that traced the lines: the program's own and
// the workers that joined.
bool runFieldLinesWith(const Stepping& stepping, int* threads = nullptr);

}  // namespace efield
