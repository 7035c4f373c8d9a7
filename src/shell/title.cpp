// The title stage in the colour text mode: the title box, one key, and a white gleam that
// runs once diagonally across the box.
#include "shell/title.h"

#include <string>

#include "platform/display.h"
#include "platform/fonts.h"
#include "platform/keyboard.h"
#include "platform/textscreen.h"

int8_t shineOffset[26];

namespace {

// Code page 866 block and shade characters of the box.
constexpr char fullBlock = static_cast<char>(219);
constexpr char lowerHalfBlock = static_cast<char>(220);
constexpr char upperHalfBlock = static_cast<char>(223);
constexpr char darkShade = static_cast<char>(178);
constexpr char mediumShade = static_cast<char>(177);
constexpr char lightShade = static_cast<char>(176);

// One line of text inside the box: screen column and row, foreground colour, UTF-8 text.
struct TitleLine {
  int column;
  int row;
  int color;
  const char* text;
};

constexpr TitleLine titleLines[] = {
    {34, 9, 11, "Тарвенис"},
    {31, 10, 8, "─═════════════════─"},
    {37, 11, 12, "Сделал"},
    {33, 12, 1, "Зорналь"},
    {31, 13, 8, "─═════════════════─"},
    {30, 14, 11, "линии напряженности"},
    {40, 15, 11, "и"},
    {26, 16, 11, "эквипотенциальные поверхности"},
    {44, 17, 12, "Версия 1.1"},
};

// Write text in foreground color from screen cell (column, row), which lies in the text window.
void writeAt(int column, int row, int color, std::string_view text) {
  textcolor(color);
  gotoxy(column - textScreen.windowLeft + 1, row - textScreen.windowTop + 1);
  writeText(text);
}

// Column of the gleam in row of step s, or 0 when the gleam is outside the box there.
int shineColumn(int s, int row, int left, int top, int right) {
  const int column = s + shineOffset[row - top + 1];
  return left <= column && column <= right ? column : 0;
}

}  // namespace

void showTitleScreen() {
  textbackground(0);
  window(25, 7, 55, 18);
  clrscr();
  // One column more on the right, so that writing into column 55 never wraps the cursor
  // (which would scroll the box up on its bottom row).
  resizeWindow(25, 7, 56, 18);
  for (int k = 1; k <= 7; ++k) {
    writeAt(25, 7 + k, 11, std::string(1, fullBlock));
    writeAt(55, 10 + k, 9, std::string(1, fullBlock));
  }
  writeAt(25, 7, 11, std::string(30, lowerHalfBlock));
  writeAt(55, 7, 3, std::string(1, lowerHalfBlock));
  writeAt(25, 18, 3, std::string(1, upperHalfBlock));
  writeAt(26, 18, 9, std::string(30, upperHalfBlock));
  // The left edge fades out downwards, the right edge fades in from the top.
  textbackground(3);
  const char shades[] = {darkShade, mediumShade, lightShade};
  for (int k = 0; k < 3; ++k) {
    writeAt(25, 15 + k, 11, std::string(1, shades[k]));
    writeAt(55, 10 - k, 9, std::string(1, shades[k]));
  }
  window(26, 8, 54, 17);
  clrscr();
  for (const TitleLine& line : titleLines) writeAt(line.column, line.row, line.color, toCp866(line.text));
  window(1, 1, textColumns, textRows);
}

void playShine(int left, int top, int right, int bottom, int color) {
  uint8_t saved[textRows + 1] = {};  // per screen row: the attribute of the cell the gleam lights
  for (int s = left; s <= right + bottom - top; ++s) {
    for (int row = top; row <= bottom; ++row) {
      const int column = shineColumn(s, row, left, top, right);
      if (column == 0) continue;
      uint8_t& attribute = textScreen.video[attributeOffset(column, row)];
      saved[row] = attribute;
      attribute = static_cast<uint8_t>((attribute & 0xF0) + color);
    }
    waitForRetrace();
    for (int row = top; row <= bottom; ++row) {
      const int column = shineColumn(s, row, left, top, right);
      if (column != 0) textScreen.video[attributeOffset(column, row)] = saved[row];
    }
  }
}

void runTitleStage() {
  if (videoMode == VideoMode::graphics) textmode();
  // The colours at start are those of the cell under the cursor, without the blink bit.
  const uint8_t found = textScreen.video[attributeOffset(textScreen.windowLeft + textScreen.cursorColumn - 1,
                                                         textScreen.windowTop + textScreen.cursorRow - 1)];
  textcolor(found & 0x0F);
  textbackground((found >> 4) & 0x07);
  clrscr();
  gotoxy(1, 24);
  writeText(std::string(32, ' ') + "Нажмите пробел."_cp866);
  gotoxy(1, 1);
  showTitleScreen();
  keyboard.awaited = KeyWait::anyKey;
  readKey();
  keyboard.awaited = KeyWait::none;
  for (int k = 1; k <= 25; ++k) shineOffset[k] = static_cast<int8_t>(-(k - 1));
  playShine(25, 7, 55, 18, 15);
}
