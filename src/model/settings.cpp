/*
 * Turns settings into pixel distances.
 */
#include "model/settings.h"

#include <cmath>

#include "platform/screen.h"

namespace efield {

// 28 columns give 640 / 28 = 22.86, so 23.
int gridSpacing(const Settings& settings) { return static_cast<int>(std::nearbyint(double(screenWidth) / settings.gridColumns)); }

// 98 gives 98000, beyond int16_t.
int32_t fieldLineLimitPx(const Settings& settings) { return 1000 * int32_t{settings.fieldLineLimit}; }

}  // namespace efield
