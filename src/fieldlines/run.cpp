// placeholder: replaced by the subsystem's implementation
#include "fieldlines/run.h"
void runFieldLines() {}
