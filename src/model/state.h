#pragma once
// The state the whole program shares: the placed charges, the user settings, the
// potential handed to the equipotential tracer and the position of the last click.
#include <cstdint>

#include "model/texts.h"

constexpr int maxCharges = 20;

// One fixed point charge.
struct Charge {
  int16_t x = 0;  // screen column of the centre, pixels
  int16_t y = 0;  // screen row of the centre, pixels
  double q = 0;   // typed value / 10; never 0 while counted
};

// The placed charges, slots 1 to chargeCount in the order of placement.
struct ChargeTable {
  Charge slots[maxCharges + 1];  // slot 0 is never used
  int16_t chargeCount = 0;       // slots in use, 0 to 20
};

// The user settings; changed only by the settings dialog.
struct Settings {
  int16_t hideChargeValue = 0;     // 10: values not drawn beside the markers; 0: drawn
  int16_t chargeRadius = 4;        // radius of a charge marker, 2 to 6 px
  int16_t gridColor = 8;           // colour of the grid lines
  int16_t gridColumns = 16;        // grid columns across the width, 5 to 28
  int16_t fieldLineColor = 11;     // colour of field lines
  int16_t equipotentialColor = 10; // colour of equipotential lines
  int16_t backgroundColor = 7;     // background, prompt eraser and dialog panels; never 10
  int16_t fieldLineLimit = 2;      // field lines run until N × 1000 px beyond the screen, 1 to 98
  int32_t fieldLineLimitPx = 2000; // fieldLineLimit × 1000
};

// A screen position.
struct Point16 {
  int16_t x = 0;
  int16_t y = 0;
};

extern ChargeTable chargeTable;
extern Settings settings;
extern int16_t savedBackgroundColor;  // backgroundColor as the settings dialog found it
extern double targetPotential;        // typed potential U × 2 / 1000, for the equipotential run
extern bool equipotentialRequested;   // the main loop starts the equipotential run at the end of its pass
extern Point16 lastClick;             // last left-button release reported to the loop or a dialog
extern Language language;             // the language of every text on the screen, chosen at start

// The grid step: 640 / gridColumns rounded to the nearest integer.
int gridSpacing();
// Put every setting back to its default.
void resetSettings();
