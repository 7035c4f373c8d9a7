#include "model/settings.h"

#include <cmath>

#include "platform/screen.h"

int gridSpacing(const Settings& settings) { return static_cast<int>(std::nearbyint(double(screenWidth) / settings.gridColumns)); }
