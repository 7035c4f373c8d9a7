// The title stage in the colour text mode: the title box, one key, and a white gleam that
// runs once diagonally across the box.
#include "app/title.h"

#include <cstdint>
#include <string>

#include "model/state.h"
#include "model/texts.h"
#include "platform/display.h"
#include "platform/fonts.h"
#include "platform/keyboard.h"
#include "platform/textscreen.h"

namespace efield {

namespace {

// Code page 866 block and shade characters of the box.
constexpr char fullBlock = static_cast<char>(219);
constexpr char lowerHalfBlock = static_cast<char>(220);
constexpr char upperHalfBlock = static_cast<char>(223);
constexpr char darkShade = static_cast<char>(178);
constexpr char mediumShade = static_cast<char>(177);
constexpr char lightShade = static_cast<char>(176);

// The title box's outer cells on the text screen; its text lies one cell inside them.
constexpr int boxLeft = 25, boxTop = 7, boxRight = 55, boxBottom = 18;
// The rows of its edges' shading: the left edge fades out over the three rows above its
// bottom, the right edge in over the three below its top.
constexpr int shadedRows = 3;

// One line of text inside the box: the text by its name in the table, and its foreground colour.
struct TitleLine {
  PlacedText TitleTexts::*text;
  int color;
};

constexpr TitleLine titleLines[] = {
    {&TitleTexts::institution, 11}, {&TitleTexts::upperRule, 8},      {&TitleTexts::madeBy, 12},
    {&TitleTexts::author, 1},       {&TitleTexts::lowerRule, 8},      {&TitleTexts::fieldLines, 11},
    {&TitleTexts::conjunction, 11}, {&TitleTexts::equipotentials, 11}, {&TitleTexts::version, 12},
};

// Write text in foreground color from screen cell (column, row), which lies in the text window.
void writeAt(int column, int row, int color, std::string_view text) {
  textcolor(color);
  gotoxy(column - textScreen.windowLeft + 1, row - textScreen.windowTop + 1);
  writeText(text);
}

// Column of the gleam in row of step s, or 0 when the gleam is outside the box there. The
// gleam is a diagonal: each row down lags one column behind the row above.
int shineColumn(int s, int row, int left, int top, int right) {
  const int column = s - (row - top);
  return left <= column && column <= right ? column : 0;
}

}  // namespace

void showTitleScreen() {
  textbackground(0);
  window(boxLeft, boxTop, boxRight, boxBottom);
  clrscr();
  // One column more on the right, so that writing into the box's last column never wraps
  // the cursor (which would scroll the box up on its bottom row).
  resizeWindow(boxLeft, boxTop, boxRight + 1, boxBottom);
  const int width = boxRight - boxLeft;
  const int solidRows = boxBottom - boxTop - 1 - shadedRows;
  for (int k = 1; k <= solidRows; ++k) {
    writeAt(boxLeft, boxTop + k, 11, std::string(1, fullBlock));
    writeAt(boxRight, boxTop + shadedRows + k, 9, std::string(1, fullBlock));
  }
  writeAt(boxLeft, boxTop, 11, std::string(width, lowerHalfBlock));
  writeAt(boxRight, boxTop, 3, std::string(1, lowerHalfBlock));
  writeAt(boxLeft, boxBottom, 3, std::string(1, upperHalfBlock));
  writeAt(boxLeft + 1, boxBottom, 9, std::string(width, upperHalfBlock));
  // The left edge fades out downwards, the right edge fades in from the top.
  textbackground(3);
  const char shades[shadedRows] = {darkShade, mediumShade, lightShade};
  for (int k = 0; k < shadedRows; ++k) {
    writeAt(boxLeft, boxBottom - shadedRows + k, 11, std::string(1, shades[k]));
    writeAt(boxRight, boxTop + shadedRows - k, 9, std::string(1, shades[k]));
  }
  window(boxLeft + 1, boxTop + 1, boxRight - 1, boxBottom - 1);
  clrscr();
  for (const TitleLine& line : titleLines) {
    const PlacedText& text = texts().title.*line.text;
    writeAt(text.x, text.y, line.color, toCp866(text.text));
  }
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
  // The request is written from the row's first column, blanks up to its own.
  const PlacedText& request = texts().title.pressKey;
  gotoxy(1, request.y);
  writeText(std::string(request.x - 1, ' ') + toCp866(request.text));
  gotoxy(1, 1);
  showTitleScreen();
  keyboard.awaited = KeyWait::anyKey;
  readKey();
  keyboard.awaited = KeyWait::none;
  playShine(boxLeft, boxTop, boxRight, boxBottom, 15);
}

}  // namespace efield
