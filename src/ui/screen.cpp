// The graphics screen: menu strip with the six buttons, separator, gridded work area with
// the charge markers, and the two states of the Exit button.
#include "ui/screen.h"

#include <cmath>
#include <cstdio>

#include "model/state.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "ui/mouse.h"

namespace {

constexpr int solidFill = 1;
constexpr int buttonFrameColor = 10;  // frames, labels, and the border of the button fills
constexpr int buttonColor = 1;
constexpr int stopButtonColor = 4;
constexpr int separatorColor = 2;

// One label of a menu button: top-left corner and UTF-8 text.
struct ButtonLabel {
  int x;
  int y;
  const char* text;
};

constexpr ButtonLabel buttonLabels[] = {
    {37, 15, "Помощь"},      {33, 25, "и текст"},     {33, 35, "задания"},  {145, 20, "Линии"},
    {130, 30, "напряженн."}, {227, 19, "Эквипотенц."}, {227, 31, "поверхности"}, {342, 25, "Очистить"},
    {445, 25, "Настройки"},  {565, 25, "Выход"},
};

// Repaint the Exit button: the old label in the new fill colour, so that its pixels stop
// bounding the fill, the inside filled, then the new label in the frame colour.
void repaintExitButton(int fillColor, const char* oldLabel, const char* newLabel) {
  hideMouse();
  setfillstyle(solidFill, fillColor);
  setcolor(fillColor);
  outtextxy(exitLabelAt.x, exitLabelAt.y, toCp866(oldLabel));
  floodfill(exitFillPoint.x, exitFillPoint.y, buttonFrameColor);
  setcolor(buttonFrameColor);
  outtextxy(exitLabelAt.x, exitLabelAt.y, toCp866(newLabel));
  showMouse();
}

}  // namespace

void drawMainScreen() {
  hideMouse();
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
  for (const ButtonLabel& label : buttonLabels) outtextxy(label.x, label.y, toCp866(label.text));
  showMouse();
}

void redrawWorkArea() {
  hideMouse();
  setfillstyle(solidFill, program.settings.backgroundColor);
  bar(0, workAreaTop, screenWidth, screenHeight);
  drawGrid();
  drawChargeMarkers();
  showMouse();
  program.lastClick = Point16{0, 0};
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
  for (int k = 1; k <= program.charges.chargeCount; ++k) {
    const Charge& charge = program.charges.slots[k];
    setcolor(markerColor(charge.q));
    drawChargeMarker(charge.x, charge.y);
    if (program.settings.hideChargeValue == 10) continue;
    char value[8];
    std::snprintf(value, sizeof value, "%2d", static_cast<int>(std::nearbyint(charge.q * 10)));
    outtextxy(charge.x + 3, charge.y + 3, value);
  }
}

void showStopButton() { repaintExitButton(stopButtonColor, "Выход", "Стоп"); }

void showExitButton() { repaintExitButton(buttonColor, "Стоп", "Выход"); }
