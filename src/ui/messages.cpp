// The three small boxes over the middle of the work area: the accuracy error, the request
// for charges and the question of what to clear.
#include "ui/messages.h"

#include "model/state.h"
#include "platform/graphics.h"
#include "ui/mouse.h"
#include "ui/panel.h"
#include "ui/screen.h"

namespace {

constexpr Rect okButton[] = {{290, 250, 350, 280}};
constexpr DialogText okLabel[] = {{312, 260, "OK"}};

constexpr DialogText accuracyLines[] = {
    {210, 210, "Ошибка из-за слишком большой"},
    {270, 225, "погрешности!"},
};

constexpr DialogText noChargesLines[] = {{220, 210, "Необходимо ввести заряды!"}};

constexpr DialogText clearLines[] = {
    {205, 210, "Вы хотите очистить весь экран"},
    {230, 225, "или только построений?"},
};
constexpr Rect clearButtons[] = {{210, 250, 310, 280}, {330, 250, 430, 280}};
constexpr DialogText clearLabels[] = {{220, 260, "весь экран"}, {340, 260, "построения"}};
// The answer of each clear button, in the order of clearButtons.
constexpr ClearScope clearAnswers[] = {clearWholeScreen, clearConstructions};

}  // namespace

void showAccuracyErrorBox() {
  runDialog(DialogLayout{messageBox, accuracyLines, okButton, okLabel});
  program.lastClick = Point16{0, 0};
}

void showNoChargesBox() {
  runDialog(DialogLayout{messageBox, noChargesLines, okButton, okLabel});
  // Put back what the panel covered: the grid and the markers drawn over it.
  hideMouse();
  setfillstyle(1, program.settings.backgroundColor);
  bar(messageBox.x1, messageBox.y1, messageBox.x2, messageBox.y2);
  drawGrid();
  drawChargeMarkers();
  showMouse();
  program.lastClick = Point16{0, 0};
}

ClearScope askClearScope() {
  return clearAnswers[runDialog(DialogLayout{messageBox, clearLines, clearButtons, clearLabels})];
}
