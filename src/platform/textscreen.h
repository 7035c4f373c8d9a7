#pragma once
// The 80 × 25 colour text screen: character and attribute cells laid out as the text
// video memory of a PC, a text window with its cursor, and the retrace wait.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace efield {

constexpr int textColumns = 80;
constexpr int textRows = 25;

// The bytes of the text video memory: character and attribute of every cell.
using TextVideo = std::array<uint8_t, textColumns * textRows * 2>;
// A screen of blanks in grey on black, as a DOS prompt leaves it.
constexpr TextVideo blankTextVideo() { TextVideo video{}; for (size_t at = 0; at < video.size(); ++at) video[at] = at % 2 ? 0x07 : ' '; return video; }

// The text screen and its writing state. Columns and rows count from 1.
struct TextScreen {
  // Cell (c, r): character at (r - 1) * 160 + (c - 1) * 2, attribute byte right after it
  // (bits 0–3 foreground, 4–6 background, 7 blink).
  TextVideo video = blankTextVideo();
  int windowLeft = 1, windowTop = 1;        // top-left cell of the text window, screen coordinates
  int windowRight = 80, windowBottom = 25;  // bottom-right cell of the text window
  int cursorColumn = 1, cursorRow = 1;      // cursor, relative to the window's top-left cell
  uint8_t attribute = 0x07;                 // colours used for writing and clearing
};
extern TextScreen textScreen;

// Offset of the attribute byte of cell (column, row) in TextScreen::video.
constexpr int attributeOffset(int column, int row) { return (row - 1) * 160 + (column - 1) * 2 + 1; }

// Switch the monitor to the 80 × 25 colour text mode: whole-screen window, grey on black, cleared.
void textmode();
// Set the text window (screen columns and rows) and put the cursor at its top-left cell.
void window(int left, int top, int right, int bottom);
// Set the text window's edges without moving the cursor or clearing anything.
void resizeWindow(int left, int top, int right, int bottom);
// Clear the text window with blanks in the current attribute; cursor to its top-left cell.
void clrscr();
// Move the cursor to (column, row) of the text window.
void gotoxy(int column, int row);
// Set the foreground colour (0–15) of the current attribute, clearing the blink bit.
void textcolor(int color);
// Set the background colour (0–7) of the current attribute.
void textbackground(int color);
// Write code page 866 text at the cursor: wraps at the window's right edge and scrolls
// the window up when it wraps on the window's last row.
void writeText(std::string_view text);
// Wait for the start of the next vertical retrace (about 60 times a second).
void waitForRetrace();

}  // namespace efield
