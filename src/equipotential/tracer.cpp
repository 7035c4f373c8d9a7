// placeholder: replaced by the subsystem's implementation
#include "equipotential/tracer.h"
void traceEquipotentials() {}
