// The text screen: writing through the text window, clearing, scrolling, colours.
#include "platform/textscreen.h"

#include <cstring>

#include "platform/screen.h"
#include "platform/host.h"

namespace efield {

TextScreen textScreen;

namespace {

// Columns of the text window.
int windowWidth() { return textScreen.windowRight - textScreen.windowLeft + 1; }

// Rows of the text window.
int windowHeight() { return textScreen.windowBottom - textScreen.windowTop + 1; }

// Whether the edges describe a window that lies on the screen.
bool isWindow(int left, int top, int right, int bottom) {
  return 1 <= left && left <= right && right <= textColumns && 1 <= top && top <= bottom && bottom <= textRows;
}

// Put a character in the current attribute into screen cell (column, row).
void putCell(int column, int row, uint8_t character) {
  textScreen.video[attributeOffset(column, row) - 1] = character;
  textScreen.video[attributeOffset(column, row)] = textScreen.attribute;
}

// Blank the window's part of screen row `row` in the current attribute.
void clearWindowRow(int row) {
  for (int column = textScreen.windowLeft; column <= textScreen.windowRight; ++column) putCell(column, row, ' ');
}

// Move the window's cells up one row and blank its last row.
void scrollWindowUp() {
  const size_t rowBytes = static_cast<size_t>(windowWidth()) * 2;
  for (int row = textScreen.windowTop; row < textScreen.windowBottom; ++row)
    std::memmove(&textScreen.video[attributeOffset(textScreen.windowLeft, row) - 1],
                 &textScreen.video[attributeOffset(textScreen.windowLeft, row + 1) - 1], rowBytes);
  clearWindowRow(textScreen.windowBottom);
}

// A cursor past the window's last column goes to the start of the next row; a row past
// the window's last one scrolls the window up and stays on its last row.
void wrapCursor() {
  if (textScreen.cursorColumn > windowWidth()) {
    textScreen.cursorColumn = 1;
    ++textScreen.cursorRow;
  }
  if (textScreen.cursorRow > windowHeight()) {
    scrollWindowUp();
    textScreen.cursorRow = windowHeight();
  }
}

}  // namespace

void textmode() {
  videoMode = VideoMode::text;
  textScreen.attribute = 0x07;
  window(1, 1, textColumns, textRows);
  clrscr();
}

void window(int left, int top, int right, int bottom) {
  if (!isWindow(left, top, right, bottom)) return;
  resizeWindow(left, top, right, bottom);
  textScreen.cursorColumn = 1;
  textScreen.cursorRow = 1;
}

void resizeWindow(int left, int top, int right, int bottom) {
  if (!isWindow(left, top, right, bottom)) return;
  textScreen.windowLeft = left;
  textScreen.windowTop = top;
  textScreen.windowRight = right;
  textScreen.windowBottom = bottom;
}

void clrscr() {
  for (int row = textScreen.windowTop; row <= textScreen.windowBottom; ++row) clearWindowRow(row);
  textScreen.cursorColumn = 1;
  textScreen.cursorRow = 1;
}

void gotoxy(int column, int row) {
  if (column < 1 || column > windowWidth() || row < 1 || row > windowHeight()) return;
  textScreen.cursorColumn = column;
  textScreen.cursorRow = row;
}

void textcolor(int color) { textScreen.attribute = static_cast<uint8_t>((textScreen.attribute & 0x70) | (color & 0x0F)); }

void textbackground(int color) {
  textScreen.attribute = static_cast<uint8_t>((textScreen.attribute & 0x8F) | (color & 0x07) << 4);
}

void writeText(std::string_view text) {
  for (const char character : text) {
    wrapCursor();  // a cursor left outside by a narrowed window
    putCell(textScreen.windowLeft + textScreen.cursorColumn - 1, textScreen.windowTop + textScreen.cursorRow - 1,
            static_cast<uint8_t>(character));
    ++textScreen.cursorColumn;
    wrapCursor();
  }
}

void waitForRetrace() { waitFrame(); }

}  // namespace efield
