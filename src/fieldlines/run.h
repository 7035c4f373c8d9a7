#pragma once
// The field-line run behind the field-line button.

#include "fieldlines/tracing.h"

namespace efield {

// Draw the field lines of the placed charges under the Stop button until done, a key or
// Stop, the lines stepped as this machine steps fastest on the threads the program may use;
// true when the run ended by itself, every line drawn.
bool runFieldLines();
// The same, the lines stepped as given: the picture and the polls are the same either way.
bool runFieldLinesWith(const Stepping& stepping);

}  // namespace efield
