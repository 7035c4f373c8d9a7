// placeholder: replaced by the subsystem's implementation
#include "fieldlines/stepping.h"
const StartOffset StartOffsetTable[17] = {};
int linesPerCharge(double) { return 4; }
FieldSample sampleField(const ChargeTable&, double, double) { return {}; }
void startRun(FieldLineState&, const ChargeTable&) {}
bool traceStep(FieldLineState&, const ChargeTable&, int32_t, Segment&) { return false; }
