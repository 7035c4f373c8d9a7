// The help dialog: a box that asks for the task text or the instructions, then that page
// until its OK.
#include "ui/help.h"

#include "model/state.h"
#include "ui/panel.h"

namespace {

constexpr DialogText choiceLines[] = {
    {195, 210, "Вы хотите прочитать текст задания"},
    {195, 225, "или изменить настройки программы?"},
};
// The task-page button first, then the help-page button.
constexpr Rect choiceButtons[] = {{210, 250, 310, 280}, {330, 250, 430, 280}};
constexpr DialogText choiceLabels[] = {{240, 255, "текст"}, {233, 265, "задания"}, {356, 260, "помощь"}};

// Both pages: line i at (100, 135 + 15 i).
constexpr DialogText taskLines[] = {
    {100, 135, "  Составить программу, моделирующую построение линий"},
    {100, 150, "напряженности и эквипотенциальных поверхностей"},
    {100, 165, "электрического поля."},
    {100, 180, "  Электростатическое поле создается  неподвижными"},
    {100, 195, "зарядами в количестве больше 3.  Размещение  зарядов"},
    {100, 210, "произвольное, в частности может представлять регулярную"},
    {100, 225, "структуру вида:"},
    {100, 240, "                      **********"},
    {100, 255, "                      **********"},
    {100, 270, " Величины зарядов вводятся с клавиатуры и/или с помощью"},
    {100, 285, "мышки в процессе диалога. Знак зарядов может быть как"},
    {100, 300, "одинаковый так и разный."},
    {100, 315, " Размещение зарядов на экране задается с помощью курсора"},
    {100, 330, "и/или мышки."},
};
constexpr DialogText helpLines[] = {
    {100, 135, "                       ПОМОЩЬ"},
    {100, 150, ""},
    {100, 165, ""},
    {100, 180, "  Чтобы ввести заряд нужно:"},
    {100, 195, " 1. Указать мышкой место, в котором вы хотите расположить"},
    {100, 210, "заряд в пределах границ сетки."},
    {100, 225, " 2. Ввести нужную величину заряда от -99 до 99, используя"},
    {100, 240, "клавиши \"0\",\"1\",..\"9\", \"-\"(для умножения числа на -1),"},
    {100, 255, "\"Backspace\"(для удаления последней введенной цифры)."},
    {100, 270, " 3. Нажмите \"Enter\" для ввода числа."},
    {100, 285, ""},
    {100, 300, "  Чтобы ввести потенциал, нужно нажать мышкой на пункт"},
    {100, 315, "меню \"Эквипотенциальные Поверхности\" и выполниль пункты"},
    {100, 330, "2 и 3."},
};

constexpr Rect pageOkButton[] = {{290, 350, 350, 380}};
constexpr DialogText pageOkLabel[] = {{312, 360, "OK"}};

// The two pages, in the order of choiceButtons.
constexpr DialogLayout pages[] = {
    {taskPageBox, taskLines, pageOkButton, pageOkLabel},
    {helpPageBox, helpLines, pageOkButton, pageOkLabel},
};

}  // namespace

void runHelpDialog() {
  const int page = runDialog(DialogLayout{helpChoiceBox, choiceLines, choiceButtons, choiceLabels});
  runDialog(pages[page]);
  program.lastClick = Point16{0, 0};
}
