#pragma once
// Where things are on the graphics screen: the menu strip with the menu bar and the prompt
// line, the separator, the work area, the Stop area of a running tracer and the panels of
// the dialogs. Positions are screen pixels, x to the right, y downwards.
#include <cstdint>

#include "platform/screen.h"

namespace efield {

// A screen position.
struct Point16 {
  int16_t x = 0;
  int16_t y = 0;
};

// A rectangle; a click hits it when it lies strictly inside (x1 < x < x2, y1 < y < y2).
struct Rect {
  int x1, y1, x2, y2;
};

// Whether (x, y) lies strictly inside r.
constexpr bool hitsRect(const Rect& r, int x, int y) { return r.x1 < x && x < r.x2 && r.y1 < y && y < r.y2; }

// MenuStrip: rows 0 to separatorRow - 1.
constexpr int promptRow = 65;       // top of the numeric prompts' text
constexpr int separatorRow = 80;    // the green line under the menu strip, across the screen
// WorkArea: rows workAreaTop to screenHeight - 1, across the screen. The tracers plot only here.
constexpr int workAreaTop = separatorRow + 1;
// A field line's step is drawn only from a head strictly inside this area: the work area
// without its top two rows and the screen's left column.
constexpr Rect fieldLineArea{0, workAreaTop + 1, screenWidth, screenHeight};

// A charge's value is written from this far right of and below the centre of its marker.
constexpr int chargeValueOffset = 3;

// MenuBar: six buttons, b = 0 to 5 from the left.
constexpr int menuButtonCount = 6;
// The drawn frame of button b.
constexpr Rect menuButtonFrame(int b) { return Rect{105 * b + 10, 10, 105 * b + 110, 50}; }
// A point inside button b's frame, where its fill starts.
constexpr Point16 menuButtonFillPoint(int b) { return Point16{int16_t(105 * b + 15), 15}; }
// The areas in which a click selects each button's command. Clear and Settings reach over
// the gap to their right, Settings and Exit begin 5 pixels inside their frames.
constexpr Rect menuCommandAreas[menuButtonCount] = {
    {10, 10, 110, 50}, {115, 10, 215, 50}, {220, 10, 320, 50},
    {325, 10, 430, 50}, {435, 10, 535, 50}, {540, 10, 640, 50},
};
// The band of the prompt line wiped once a potential is typed.
constexpr Rect potentialPromptWipe{200, 60, 400, separatorRow - 1};
// A point inside the Exit button's frame, from which its fill repaints it.
constexpr Point16 exitFillPoint{550, 15};
// While a tracer runs, a click strictly inside this area stops it.
constexpr Rect stopArea{540, 0, 640, 100};

// The dialogs' panels.
constexpr Rect messageBox{190, 190, 450, 290};    // the message boxes and the clear dialog
constexpr Rect helpChoiceBox{180, 190, 470, 290}; // the help dialog's choice of page
constexpr Rect taskPageBox{90, 115, 550, 390};    // the task text
constexpr Rect helpPageBox{80, 115, 560, 390};    // the instructions
constexpr Rect settingsBox{180, 90, 470, 382};    // the settings dialog
// The settings dialog's controls: its check box, its OK button, and the outer frames of its
// seven spinners. A spinner is a number field or a colour swatch of 30 × 20 px with an up
// cell over a down cell, 20 × 10 px each, to its right.
constexpr Rect settingsCheckBox{198, 106, 212, 120};
constexpr Rect settingsOkButton{275, 342, 375, 372};
constexpr Rect spinnerFrameAt(int x, int y) { return Rect{x, y, x + 50, y + 20}; }
constexpr Rect spinnerField(const Rect& frame) { return Rect{frame.x1, frame.y1, frame.x1 + 30, frame.y2}; }
constexpr Rect spinnerUpCell(const Rect& frame) { return Rect{frame.x1 + 30, frame.y1, frame.x2, frame.y1 + 10}; }
constexpr Rect spinnerDownCell(const Rect& frame) { return Rect{frame.x1 + 30, frame.y1 + 10, frame.x2, frame.y2}; }
struct SettingsSpinners {
  Rect chargeRadius, gridColor, gridColumns, fieldLineColor, equipotentialColor, backgroundColor, fieldLineLimit;
};
constexpr SettingsSpinners settingsSpinners{
    spinnerFrameAt(330, 130), spinnerFrameAt(330, 157), spinnerFrameAt(400, 184), spinnerFrameAt(400, 211),
    spinnerFrameAt(400, 238), spinnerFrameAt(330, 265), spinnerFrameAt(330, 312),
};
// Their buttons: the two of a choice, left first (the help's task text and instructions,
// the clear dialog's whole screen and lines only); the OK of a message box; a help page's OK.
constexpr Rect choiceButtons[] = {{210, 250, 310, 280}, {330, 250, 430, 280}};
constexpr Rect messageOkButton[] = {{290, 250, 350, 280}};
constexpr Rect pageOkButton[] = {{290, 350, 350, 380}};

}  // namespace efield
