// placeholder: replaced by the subsystem's implementation
#include "equipotential/command.h"
void askPotential() {}
void runEquipotential() {}
