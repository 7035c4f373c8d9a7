#pragma once
// The user settings.
#include <cstdint>

namespace efield {

// The two values of hideChargeValue: the charges' values are not drawn beside their
// markers, or they are.
constexpr int16_t chargeValuesHidden = 10;
constexpr int16_t chargeValuesShown = 0;

// The user settings; changed only by the settings dialog.
struct Settings {
  int16_t hideChargeValue = 0;     // chargeValuesHidden or chargeValuesShown
  int16_t chargeRadius = 4;        // radius of a charge marker, 2 to 6 px
  int16_t gridColor = 8;           // colour of the grid lines
  int16_t gridColumns = 16;        // grid columns across the width, 5 to 28
  int16_t fieldLineColor = 11;     // colour of field lines
  int16_t equipotentialColor = 10; // colour of equipotential lines
  int16_t backgroundColor = 7;     // background, prompt eraser and dialog panels; never 10
  int16_t fieldLineLimit = 2;      // field lines run until N × 1000 px beyond the screen, 1 to 98
};

// The grid step of settings: 640 / gridColumns rounded to the nearest integer.
int gridSpacing(const Settings& settings);
// How far beyond the screen the field lines of settings run: fieldLineLimit × 1000 px.
int32_t fieldLineLimitPx(const Settings& settings);

}  // namespace efield
