// The help dialog: a box that asks for the task text or the instructions, then that page
// until its OK.
#include "ui/help.h"

#include "model/state.h"
#include "model/texts.h"
#include "ui/panel.h"

namespace efield {

namespace {

// The panels of the two pages, in the order of choiceButtons: the task page first, then
// the help page.
constexpr Rect pagePanels[] = {taskPageBox, helpPageBox};

}  // namespace

void runHelpDialog() {
  const HelpTexts& t = texts().help;
  const PlacedText choiceLabels[] = {t.taskButton[0], t.taskButton[1], t.helpButton};
  const int page = runDialog(DialogLayout{helpChoiceBox, t.choiceQuestion, choiceButtons, choiceLabels});
  runDialog(DialogLayout{pagePanels[page], page == 0 ? t.taskPage : t.helpPage, pageOkButton, {&t.ok, 1}});
}

}  // namespace efield
