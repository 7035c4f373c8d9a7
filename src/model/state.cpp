#include "model/state.h"

#include <cmath>

ChargeTable chargeTable;
Settings settings;
int16_t savedBackgroundColor = 7;
double targetPotential = 0;
bool equipotentialRequested = false;
Point16 lastClick;
Language language = Language::russian;

int gridSpacing() { return static_cast<int>(std::nearbyint(640.0 / settings.gridColumns)); }

void resetSettings() { settings = Settings{}; }
