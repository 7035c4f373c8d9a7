// The help dialog: a box that asks for the task text or the instructions, then that page
// until its OK.
#include "ui/help.h"

#include "model/state.h"
#include "model/texts.h"
#include "ui/panel.h"

namespace {

// The task-page button first, then the help-page button.
constexpr Rect choiceButtons[] = {{210, 250, 310, 280}, {330, 250, 430, 280}};
constexpr Rect pageOkButton[] = {{290, 350, 350, 380}};
// The panels of the two pages, in the order of choiceButtons.
constexpr Rect pagePanels[] = {taskPageBox, helpPageBox};

}  // namespace

void runHelpDialog() {
  const HelpTexts& t = texts().help;
  const PlacedText choiceLabels[] = {t.taskButton[0], t.taskButton[1], t.helpButton};
  const int page = runDialog(DialogLayout{helpChoiceBox, t.choiceQuestion, choiceButtons, choiceLabels});
  runDialog(DialogLayout{pagePanels[page], page == 0 ? t.taskPage : t.helpPage, pageOkButton, {&t.ok, 1}});
  program.lastClick = Point16{0, 0};
}
