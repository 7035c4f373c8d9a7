// The graphics screen: menu strip with the six buttons, separator, gridded work area with
// the charge markers, and the two states of the Exit button.
#include "ui/screen.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "model/state.h"
#include "model/texts.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "ui/mouse.h"

namespace efield {

namespace {

constexpr int solidFill = 1;
constexpr int buttonFrameColor = 10;  // frames, labels, and the border of the button fills
constexpr int buttonColor = 1;
constexpr int stopButtonColor = 4;
constexpr int separatorColor = 2;

// Repaint the Exit button: the old label in the new fill colour, so that its pixels stop
// bounding the fill, the inside filled, then the new label in the frame colour.
void repaintExitButton(int fillColor, const PlacedText& oldLabel, const PlacedText& newLabel) {
  hideMouse();
  setfillstyle(solidFill, fillColor);
  setcolor(fillColor);
  drawText(oldLabel);
  floodfill(exitFillPoint.x, exitFillPoint.y, buttonFrameColor);
  setcolor(buttonFrameColor);
  drawText(newLabel);
  showMouse();
}

}  // namespace

void drawMainScreen() {
  forgetLinesDrawn();
  hideMouse();
  paintMainScreen();
  showMouse();
  program.panelShown = false;
}

void paintMainScreen() {
  setfillstyle(solidFill, program.settings.backgroundColor);
  bar(0, 0, screenWidth, screenHeight);
  drawGrid();
  setcolor(separatorColor);
  line(0, separatorRow, screenWidth, separatorRow);
  setcolor(buttonFrameColor);
  setfillstyle(solidFill, buttonColor);
  for (int b = 0; b < menuButtonCount; ++b) {
    const Rect frame = menuButtonFrame(b);
    rectangle(frame.x1, frame.y1, frame.x2, frame.y2);
    floodfill(menuButtonFillPoint(b).x, menuButtonFillPoint(b).y, buttonFrameColor);
  }
  // The labels come after the fills, so they do not stop them.
  const MenuTexts& menu = texts().menu;
  for (const PlacedText& label : menu.help) drawText(label);
  for (const PlacedText& label : menu.fieldLines) drawText(label);
  for (const PlacedText& label : menu.equipotential) drawText(label);
  for (const PlacedText& label : {menu.clear, menu.settings, menu.exit}) drawText(label);
}

void drawWorkArea() {
  setfillstyle(solidFill, program.settings.backgroundColor);
  bar(0, workAreaTop, screenWidth, screenHeight);
  drawGrid();
  drawChargeMarkers();
}

void redrawWorkArea() {
  hideMouse();
  drawWorkArea();
  showMouse();
  forgetLinesDrawn();
  program.panelShown = false;
}

void drawGrid() {
  const int step = gridSpacing(program.settings);
  setcolor(program.settings.gridColor);
  for (int x = step; x < screenWidth; x += step) line(x, workAreaTop, x, screenHeight);
  // Rows are multiples of the step counted from the top of the screen.
  for (int y = step; y < screenHeight; y += step)
    if (y > separatorRow) line(0, y, screenWidth, y);
}

void drawChargeMarker(int x, int y) {
  // No circle of radius 0: the centre pixel keeps its colour.
  for (int radius = 1; radius <= program.settings.chargeRadius; ++radius) circle(x, y, radius);
}

int markerColor(double q) { return q > 0 ? 13 : 1; }

void drawChargeMarkers() {
  program.valuesRedrawn = program.charges.chargeCount;
  for (int k = 1; k <= program.charges.chargeCount; ++k) drawCharge(k);
}

std::string shownChargeValue(int k) {
  const int value = static_cast<int>(std::nearbyint(program.charges.slots[k].q * 10));
  char text[8];
  std::snprintf(text, sizeof text, k <= program.valuesRedrawn ? "%2d" : "%d", value);
  return text;
}

void drawCharge(int k) {
  const Charge& charge = program.charges.slots[k];
  setcolor(markerColor(charge.q));
  drawChargeMarker(charge.x, charge.y);
  if (program.settings.hideChargeValue == chargeValuesHidden) return;
  outtextxy(charge.x + chargeValueOffset, charge.y + chargeValueOffset, shownChargeValue(k));
}

void drawText(const PlacedText& text) { outtextxy(text.x, text.y, toCp866(text.text)); }

void showStopButton() {
  repaintExitButton(stopButtonColor, texts().menu.exit, texts().menu.stop);
  offerClicks({std::span(&stopArea, 1)}, std::string("\n") + texts().menu.stop.text);  // no text, one button
}

void showExitButton() { repaintExitButton(buttonColor, texts().menu.stop, texts().menu.exit); }

}  // namespace efield
