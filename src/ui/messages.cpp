// The three small boxes over the middle of the work area: the accuracy error, the request
// for charges and the question of what to clear.
#include "ui/messages.h"

#include "model/state.h"
#include "model/texts.h"
#include "platform/graphics.h"
#include "ui/mouse.h"
#include "ui/panel.h"
#include "ui/screen.h"

namespace efield {

namespace {

// The answer of each clear button, in the order of choiceButtons.
constexpr ClearScope clearAnswers[] = {clearWholeScreen, clearConstructions};

}  // namespace

void showAccuracyErrorBox() {
  const MessageTexts& t = texts().messages;
  runDialog(DialogLayout{messageBox, t.accuracyError, messageOkButton, {&t.ok, 1}});
}

void showNoChargesBox() {
  const MessageTexts& t = texts().messages;
  runDialog(DialogLayout{messageBox, {&t.noCharges, 1}, messageOkButton, {&t.ok, 1}});
  // Put back what the panel covered: the grid and the markers drawn over it.
  hideMouse();
  setfillstyle(1, program.settings.backgroundColor);
  bar(messageBox.x1, messageBox.y1, messageBox.x2, messageBox.y2);
  drawGrid();
  drawChargeMarkers();
  showMouse();
  program.panelShown = false;
}

ClearScope askClearScope() {
  const MessageTexts& t = texts().messages;
  const PlacedText labels[] = {t.clearWholeScreen, t.clearLinesOnly};  // in the order of choiceButtons
  return clearAnswers[runDialog(DialogLayout{messageBox, t.clearQuestion, choiceButtons, labels})];
}

}  // namespace efield
