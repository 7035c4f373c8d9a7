// placeholder: replaced by the subsystem's implementation
#include "dialogs/help.h"
void runHelpDialog() {}
