// placeholder: replaced by the subsystem's implementation
#include "dialogs/messages.h"
void showAccuracyErrorBox() {}
void showNoChargesBox() {}
ClearScope askClearScope() { return clearConstructions; }
