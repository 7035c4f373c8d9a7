// placeholder: replaced by the subsystem's implementation
#include "equipotential/potential.h"
EquipotentialState equipotentialState;
void resetForRun() {}
void resetForPass() {}
double potentialAt(int, int, double) { return 0; }
void findSegmentStartPoints() {}
void findColumnStartPoints() {}
