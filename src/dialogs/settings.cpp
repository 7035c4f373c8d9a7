// placeholder: replaced by the subsystem's implementation
#include "dialogs/settings.h"
void runSettingsDialog() {}
