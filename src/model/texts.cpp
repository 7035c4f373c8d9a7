// The tables of texts: Russian, the program's own language, and English. The English texts
// keep to the same boxes: a button label is at most 12 characters a line, a prompt ends
// where its Russian one does so that the typed digits stand at the same place, a help page
// has 14 lines inside the same panel. Where an English text is longer or shorter than the
// Russian one, its point centres it in its button or box.
#include "model/texts.h"

#include <iterator>

#include "model/layout.h"

// A table that leaves out a text does not build; the lines of a text in several lines
// (an array) are counted by the test that measures every text of every language.
#pragma GCC diagnostic error "-Wmissing-field-initializers"

namespace efield {

namespace {

// The title's points are character cells, its rows one apart; the points of the menu, prompts,
// messages, help and settings are pixels, for letters 8 pixels wide. The probe, instruments and
// task texts carry no point. Runs of spaces inside a text are layout, not slack: the chargeRadius
// label is 22 characters up to its "px", which so starts at 210 + 22 × 8 = 386, just right of the
// spinner that spans 330 to 380. In fieldLineLimit, "*10" ends at 250 + 20 × 8 = 410, where
// limitExponent sets its 3 five pixels higher, so that the two read as 10³.
const TextTable russianTexts{
    .title =
        {
            .institution = {34, 9, "Тарвенис"},
            .upperRule = {31, 10, "─═════════════════─"},
            .madeBy = {37, 11, "Сделал"},
            .author = {33, 12, "Зорналь"},
            .lowerRule = {31, 13, "─═════════════════─"},
            .fieldLines = {30, 14, "линии напряженности"},
            .conjunction = {40, 15, "и"},
            .equipotentials = {26, 16, "эквипотенциальные поверхности"},
            .version = {44, 17, "Версия 1.1"},
            .pressKey = {33, 24, "Нажмите пробел."},
        },
    .menu =
        {
            .help = {{37, 15, "Помощь"}, {33, 25, "и текст"}, {33, 35, "задания"}},
            .fieldLines = {{145, 20, "Линии"}, {130, 30, "напряженн."}},
            .equipotential = {{227, 19, "Эквипотенц."}, {227, 31, "поверхности"}},
            .clear = {342, 25, "Очистить"},
            .settings = {445, 25, "Настройки"},
            .exit = {565, 25, "Выход"},
            .stop = {565, 25, "Стоп"},
        },
    .prompts =
        {
            .charge = {200, promptRow, "Введите заряд(от -99 до 99):  "},
            .potential = {140, promptRow, "Введите потенциал(от -99 до 99 кроме 0):  "},
        },
    .messages =
        {
            .accuracyError = {{210, 210, "Ошибка из-за слишком большой"}, {270, 225, "погрешности!"}},
            .noCharges = {220, 210, "Необходимо ввести заряды!"},
            .clearQuestion = {{205, 210, "Вы хотите очистить весь экран"}, {230, 225, "или только построений?"}},
            .clearWholeScreen = {220, 260, "весь экран"},
            .clearLinesOnly = {340, 260, "построения"},
            .ok = {312, 260, "OK"},
        },
    .help =
        {
            .choiceQuestion = {{195, 210, "Вы хотите прочитать текст задания"},
                               {195, 225, "или изменить настройки программы?"}},
            .taskButton = {{240, 255, "текст"}, {233, 265, "задания"}},
            .helpButton = {356, 260, "помощь"},
            .taskPage =
                {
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
                },
            .helpPage =
                {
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
                },
            .ok = {312, 360, "OK"},
        },
    .settings =
        {
            .hideChargeValue = {220, 110, "Не показывать величину заряда."},
            .chargeRadius = {210, 137, "Радиус заряда         px"},
            .gridColor = {210, 164, "Цвет сетки:"},
            .gridColumns = {210, 191, "Число столбцов у сетки:"},
            .fieldLineColor = {195, 219, "Цвет построений линий н.:"},
            .equipotentialColor = {195, 246, "Цвет построений экв. пов.:"},
            .backgroundColor = {210, 273, "Цвет фона:"},
            .fieldLineLimit = {{195, 300, "Граница построений линий напряжен-"},
                               {250, 320, "ности:           *10  px"}},
            .limitExponent = {410, 315, "3"},
            .ok = {317, 354, "OK"},
        },
    .probe = {.fieldTowards = "на px, направление", .onCharge = "на заряде", .fieldZero = "нуль поля"},
    .instruments =
        {
            .work = "работа",
            .forCharge = "при q =",
            .gridSteps = "шагов сетки",
            .alongRuler = "E вдоль AB: среднее",
            .atMiddle = "в середине",
            .released = "пробный заряд",
            .pathEnds = {"летит", "дошёл до заряда", "ушёл с экрана", "остановлен на пределе пути"},
        },
    .task =
        {
            .summary = "Проверка: выполнено %d из %d",
            .chargesExactly = "зарядов поставлено: %d; нужно %ld",
            .chargesBetween = "зарядов поставлено: %d; нужно от %ld до %ld",
            .total = "суммарный заряд %g; нужно %g ± %g",
            .potential = "φ в (%d, %d) равен %.4g; нужно %g ± %g",
            .fieldZero = "E в (%d, %d) равна %.4g; нужно 0 ± %g",
            .fieldStrength = "E в (%d, %d) равна %.4g; нужно %g ± %g",
            .fieldDirection = "E в (%d, %d) направлена на %.0f°; нужно %g° ± %g°",
            .noDirection = "E в (%d, %d) равна 0 и никуда не направлена; нужно %g° ± %g°",
            .samePotential = "точек: %zu, φ в них от %.4g до %.4g; нужна разница не больше %g",
            .givenPotential = "точек: %zu, φ в них от %.4g до %.4g; нужно %g ± %g",
            .fieldLinesDrawn = "силовые линии нарисованы",
            .fieldLinesMissing = "силовые линии этих зарядов не нарисованы",
            .fieldLinesStopped = "остановлено раньше, чем линии дорисованы",
            .equipotentialDrawn = "линия φ = %g нарисована",
            .equipotentialMissing = "линия φ = %g этих зарядов не нарисована",
            .equipotentialStopped = "линия φ = %g: остановлена раньше, чем дорисована",
            .kept = "заряды урока на месте: %d",
            .keptMissing = "заряда урока в (%d, %d), %d, нет на месте",
            .onCharge = "в (%d, %d) стоит заряд: там ничего не измерить",
            .voltage = "ΔV от (%d, %d) до (%d, %d) равно %.4g; нужно %g ± %g",
            .work = "работа над q = %g от (%d, %d) до (%d, %d) равна %.4g; нужно %g ± %g",
            .path = "заряд, отпущенный в (%d, %d), проходит в %.1f px от (%d, %d); нужно не дальше %g",
            .windowKeys = "F8 - проверить, Shift+F8 - сдать работу",
            .askName = "Имя и фамилия (Enter - сдать, Esc - отмена): ",
            .handedIn = "Работа сохранена: %s",
        },
};

// Points that differ from the Russian ones centre the text in its button or box.
const TextTable englishTexts{
    .title =
        {
            .institution = {34, 9, "Tarvenis"},
            .upperRule = {31, 10, "─═════════════════─"},
            .madeBy = {37, 11, "Made by"},
            .author = {33, 12, "Zornal"},
            .lowerRule = {31, 13, "─═════════════════─"},
            .fieldLines = {35, 14, "field lines"},
            .conjunction = {39, 15, "and"},
            .equipotentials = {29, 16, "equipotential surfaces"},
            .version = {43, 17, "Version 1.1"},
            .pressKey = {31, 24, "Press the space bar."},
        },
    .menu =
        {
            .help = {{45, 15, "Help"}, {33, 25, "and the"}, {45, 35, "task"}},
            .fieldLines = {{146, 20, "Field"}, {146, 30, "lines"}},
            .equipotential = {{251, 19, "Equi-"}, {231, 31, "potentials"}},
            .clear = {356, 25, "Clear"},
            .settings = {449, 25, "Settings"},
            .exit = {570, 25, "Exit"},
            .stop = {570, 25, "Stop"},
        },
    .prompts =
        {
            .charge = {192, promptRow, "Enter the charge (-99 to 99):  "},
            .potential = {148, promptRow, "Enter the potential (-99 to 99, not 0):  "},
        },
    .messages =
        {
            .accuracyError = {{237, 210, "Error: the inaccuracy"}, {269, 225, "is too large!"}},
            .noCharges = {221, 210, "Place some charges first!"},
            .clearQuestion = {{229, 210, "Clear the whole screen,"}, {225, 225, "or only the lines drawn?"}},
            .clearWholeScreen = {213, 260, "Whole screen"},
            .clearLinesOnly = {341, 260, "Lines only"},
            .ok = {312, 260, "OK"},
        },
    .help =
        {
            .choiceQuestion = {{214, 210, "Do you want to read the task"}, {218, 225, "or the help on the program?"}},
            .taskButton = {{229, 260, "The task"}, {229, 270, ""}},
            .helpButton = {365, 260, "Help"},
            .taskPage =
                {
                    {100, 135, "  Write a program that models the drawing of the field"},
                    {100, 150, "lines and equipotential surfaces of an electric field."},
                    {100, 165, ""},
                    {100, 180, "  The electrostatic field is made by more than three"},
                    {100, 195, "fixed charges. They may be placed anywhere; in"},
                    {100, 210, "particular, they may form a regular structure like"},
                    {100, 225, "this:"},
                    {100, 240, "                      **********"},
                    {100, 255, "                      **********"},
                    {100, 270, " The values of the charges are entered with the"},
                    {100, 285, "keyboard and/or the mouse during the dialogue. The"},
                    {100, 300, "charges may have the same sign or different signs."},
                    {100, 315, " The charges are placed on the screen with the cursor"},
                    {100, 330, "and/or the mouse."},
                },
            .helpPage =
                {
                    {304, 135, "HELP"},
                    {100, 150, ""},
                    {100, 165, ""},
                    {100, 180, "  To enter a charge:"},
                    {100, 195, " 1. Point with the mouse to where the charge should go,"},
                    {100, 210, "inside the grid, and click (or tap it on a touch screen)."},
                    {100, 225, " 2. Type its value from -99 to 99 with the keys"},
                    {100, 240, "\"0\",\"1\",..\"9\"; \"-\" multiplies the number by -1 and"},
                    {100, 255, "\"Backspace\" deletes the last digit typed (on a touch"},
                    {100, 270, "screen the keypad beside the picture has the same keys)."},
                    {100, 285, " 3. Press \"Enter\" to enter the number."},
                    {100, 300, ""},
                    {100, 315, "  To enter a potential, click the menu button"},
                    {100, 330, "\"Equipotentials\" and carry out steps 2 and 3."},
                },
            .ok = {312, 360, "OK"},
        },
    .settings =
        {
            .hideChargeValue = {220, 110, "Hide the charge values."},
            .chargeRadius = {210, 137, "Charge radius:        px"},
            .gridColor = {210, 164, "Grid colour:"},
            .gridColumns = {210, 191, "Number of grid columns:"},
            .fieldLineColor = {195, 219, "Colour of field lines:"},
            .equipotentialColor = {195, 246, "Colour of equipotentials:"},
            .backgroundColor = {210, 273, "Background:"},
            .fieldLineLimit = {{195, 300, "Field lines run beyond the screen"},
                               {250, 320, "up to:           *10  px"}},
            .limitExponent = {410, 315, "3"},
            .ok = {317, 354, "OK"},
        },
    .probe = {.fieldTowards = "per px towards", .onCharge = "on a charge", .fieldZero = "zero of the field"},
    .instruments =
        {
            .work = "work",
            .forCharge = "for q =",
            .gridSteps = "grid steps",
            .alongRuler = "E along AB: mean",
            .atMiddle = "at the middle",
            .released = "test charge",
            .pathEnds = {"moving", "reached a charge", "left the screen", "stopped at the path's bound"},
        },
    .task =
        {
            .summary = "Check: %d of %d passed",
            .chargesExactly = "charges placed: %d; wanted %ld",
            .chargesBetween = "charges placed: %d; wanted %ld to %ld",
            .total = "total charge is %g; wanted %g ± %g",
            .potential = "φ at (%d, %d) is %.4g; wanted %g ± %g",
            .fieldZero = "E at (%d, %d) is %.4g; wanted 0 ± %g",
            .fieldStrength = "E at (%d, %d) is %.4g; wanted %g ± %g",
            .fieldDirection = "E at (%d, %d) points to %.0f°; wanted %g° ± %g°",
            .noDirection = "E at (%d, %d) is 0 and points nowhere; wanted %g° ± %g°",
            .samePotential = "points: %zu, φ from %.4g to %.4g; wanted at most %g apart",
            .givenPotential = "points: %zu, φ from %.4g to %.4g; wanted %g ± %g",
            .fieldLinesDrawn = "the field lines are drawn",
            .fieldLinesMissing = "no field lines drawn for these charges",
            .fieldLinesStopped = "stopped before the lines were finished",
            .equipotentialDrawn = "the line φ = %g is drawn",
            .equipotentialMissing = "no line φ = %g drawn for these charges",
            .equipotentialStopped = "the line φ = %g: stopped before it was finished",
            .kept = "charges of the lesson in place: %d",
            .keptMissing = "the lesson's charge at (%d, %d), %d, is not in place",
            .onCharge = "a charge stands at (%d, %d): nothing is measured there",
            .voltage = "ΔV from (%d, %d) to (%d, %d) is %.4g; wanted %g ± %g",
            .work = "the work on q = %g from (%d, %d) to (%d, %d) is %.4g; wanted %g ± %g",
            .path = "the charge released at (%d, %d) passes %.1f px from (%d, %d); wanted within %g",
            .windowKeys = "F8 - check, Shift+F8 - hand in",
            .askName = "Your name (Enter: hand in, Esc: cancel): ",
            .handedIn = "The work is saved as %s",
        },
};

// The table of each language, in the order of `languages`: a language without its table
// does not build.
const TextTable* const tables[] = {&russianTexts, &englishTexts};
// Only the counts are compared: with a third row in languages and still two tables, 2 == 3 fails
// and the build stops. Two tables in the wrong order would pass, so that order is kept by hand;
// rowsFollowTheEnum covers the rows alone. What must agree inside the tables is not looked at
// either. The same task text needs the same % conversions in the same order in each language,
// because code that takes it through texts() does not know which language it gets. A prompt has to
// end at the same x: 200 + 30 × 8 and 192 + 31 × 8 are both 440 for the charge.
static_assert(std::size(tables) == languageCount, "every language of model/languages.h has its table here");

}  // namespace

// The enum value is the index: russian is 0 and picks russianTexts, english is 1 and picks
// englishTexts. There is no range check, so language must be one of the enumerators; parseLanguage
// and languageOfLocale give only those, as they take it from a row of languages. The result refers
// to a table that lives as long as the program, so it may be kept and is not to be freed. A kept
// reference stays with its language, though: after program.language changes, only a new call of
// texts() gives the other table.
const TextTable& textsOf(Language language) { return *tables[static_cast<size_t>(language)]; }

// Takes a short name exactly as it stands in languages and reports whether there is one. Case and
// length count: "en" is found, while "EN", "en_US" and an empty name are not. That is stricter
// than languageOfLocale, which cuts "en_US.UTF-8" down to "en" and falls back to the default
// language. Here an unknown name gives false, so the caller can tell a wrong choice from a choice
// of the default. chosen is written only on success, so a value set before the call survives a
// failed one.
bool parseLanguage(std::string_view name, Language& chosen) {
  // Walks the shared list instead of naming the languages here, so a new row is accepted without a
  // change to this function. The reference avoids copying the row, which holds two string views.
  for (const LanguageRow& row : languages) {
    // string_view compares length and characters, not addresses, so name may come from any buffer
    // and need not end in a zero byte. A mere beginning such as "e" does not match.
    if (row.name != name) continue;
    // For "en" the first row, "ru", is skipped and the second sets chosen to Language::english.
    // The value comes from the row's own field, so it is right whatever the row's place in the
    // list.
    chosen = row.language;
    // Ends at the first match; if two rows ever had the same name, the earlier one would win, as
    // it does in languageOfLocale.
    return true;
  }
  // Reached only when every row was skipped, so chosen still holds what the caller put there. The
  // caller must look at the result before taking chosen as the language asked for.
  return false;
}

}  // namespace efield
