#pragma once
// Field lines traced ahead: while one line is drawn step by step, the lines after it are
// traced at the same time in the other vector lanes, and their steps wait until their turn
// comes. A line's path depends only on its start, the charges and the bound, so the steps
// handed out are exactly those the line would make traced on its own.
#include <cstdint>
#include <vector>

#include "fieldlines/steplanes.h"
#include "fieldlines/stepping.h"

#ifdef EFIELD_STEP_LANES
// Trace ahead afresh: state's own line from its head, then the lines starting in the states of following, in order.
void startLinesAhead(const FieldLineState& state, const ChargeTable& charges, int32_t boundPx, const std::vector<FieldLineState>& following);
// The next step of state's line (valid until lines are traced afresh or dropped); null when the lines traced ahead do not continue from state, charges and boundPx.
const LineStep* takeStepAhead(const FieldLineState& state, const ChargeTable& charges, int32_t boundPx);
// Let go of every line traced ahead and the memory it holds.
void dropLinesAhead();
#endif
