// The text screen: cells, the window with its cursor, wrapping, scrolling, colours.
#include <string>

#include <gtest/gtest.h>

#include "platform/display.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/textscreen.h"

namespace efield {

namespace {

// Character of screen cell (column, row).
char characterAt(int column, int row) { return static_cast<char>(textScreen.video[attributeOffset(column, row) - 1]); }

// Attribute of screen cell (column, row).
int attributeAt(int column, int row) { return textScreen.video[attributeOffset(column, row)]; }

// The characters of screen row `row` from column `from` to column `to`.
std::string rowText(int row, int from, int to) {
  std::string text;
  // Both ends are included: columns 9 to 15 give seven characters, which for a window over columns
  // 10 to 14 are its five cells and one neighbour on each side.
  for (int column = from; column <= to; ++column) text += characterAt(column, row);
  return text;
}

// Fill the whole screen with one character in attribute 0x1E, as something left on it.
void litterScreen(char character) {
  // Goes straight to video memory, so the cursor, window and attribute stay as they were and the
  // last cell does not scroll the screen.
  for (int at = 0; at < textColumns * textRows; ++at) {
    textScreen.video[2 * at] = static_cast<uint8_t>(character);
    textScreen.video[2 * at + 1] = 0x1E;
  }
}

// Check that screen is blank grey on black with the whole-screen window and the cursor home.
void expectBlankScreen(const TextScreen& screen) {
  for (int row = 1; row <= textRows; ++row)
    for (int column = 1; column <= textColumns; ++column) {
      // The offset is that of the attribute byte; the character sits one byte before it. ASSERT
      // leaves this helper at the first wrong cell instead of reporting up to 2000 of them.
      ASSERT_EQ(screen.video[attributeOffset(column, row) - 1], ' ') << column << "," << row;
      ASSERT_EQ(screen.video[attributeOffset(column, row)], 0x07) << column << "," << row;
    }
  EXPECT_EQ(screen.windowLeft, 1);
  EXPECT_EQ(screen.windowTop, 1);
  EXPECT_EQ(screen.windowRight, 80);
  EXPECT_EQ(screen.windowBottom, 25);
  EXPECT_EQ(screen.cursorColumn, 1);
  EXPECT_EQ(screen.cursorRow, 1);
  EXPECT_EQ(screen.attribute, 0x07);
}

class TextScreenTest : public ::testing::Test {
 protected:
  // The screen is a global that the tests share, so each one starts from the default. videoMode is
  // not reset here: a test that renders text has to call textmode itself.
  void SetUp() override { textScreen = TextScreen{}; }
};

TEST_F(TextScreenTest, StartsAsABlankGreyOnBlackScreen) { expectBlankScreen(TextScreen{}); }

TEST_F(TextScreenTest, AttributeOffsetsFollowTheVideoMemoryLayout) {
  // Column, row and expected offset, which is 2 * ((row - 1) * 80 + column - 1) + 1. For (25, 7)
  // that is 2 * (480 + 24) + 1 = 1009.
  const int cases[][3] = {{1, 1, 1}, {2, 1, 3}, {80, 1, 159}, {1, 2, 161}, {25, 7, 1009}, {55, 18, 2829}, {80, 25, 3999}};
  for (const auto& c : cases) EXPECT_EQ(attributeOffset(c[0], c[1]), c[2]) << c[0] << "," << c[1];
  textcolor(12);
  gotoxy(55, 18);
  writeText("x");
  // Plain indexes, so that this check of where a write lands does not lean on attributeOffset. The
  // window is the whole screen here, so gotoxy takes screen positions.
  EXPECT_EQ(textScreen.video[2828], 'x');
  EXPECT_EQ(textScreen.video[2829], 12);
}

TEST_F(TextScreenTest, TextmodeClearsTheWholeScreen) {
  // Cells, window, colour, cursor and mode are all moved off their defaults first, so that
  // anything textmode fails to reset shows up below.
  litterScreen('#');
  window(10, 5, 20, 8);
  textcolor(14);
  gotoxy(3, 2);
  videoMode = VideoMode::graphics;
  textmode();
  EXPECT_EQ(videoMode, VideoMode::text);
  expectBlankScreen(textScreen);
}

TEST_F(TextScreenTest, WritingAdvancesTheCursorAndWrapsInsideTheWindow) {
  litterScreen('.');
  window(10, 5, 14, 7);  // 5 columns, 3 rows
  textbackground(1);
  textcolor(15);
  clrscr();
  EXPECT_EQ(rowText(4, 9, 15), ".......");
  EXPECT_EQ(rowText(5, 9, 15), ".     .");
  EXPECT_EQ(attributeAt(10, 5), 0x1F);
  EXPECT_EQ(rowText(8, 9, 15), ".......");
  // Seven letters in five columns: ABCDE fills the first row and FG starts the second, which
  // leaves the cursor at (3, 2), counted from the window's corner and not the screen's.
  writeText("ABCDEFG");
  EXPECT_EQ(rowText(5, 9, 15), ".ABCDE.");
  EXPECT_EQ(rowText(6, 9, 15), ".FG   .");
  EXPECT_EQ(textScreen.cursorColumn, 3);
  EXPECT_EQ(textScreen.cursorRow, 2);
  // Window position (3, 3) is screen column 12, row 7.
  gotoxy(3, 3);
  writeText("xy");
  EXPECT_EQ(rowText(7, 9, 15), ".  xy .");
  EXPECT_EQ(rowText(8, 9, 15), ".......") << "nothing outside the window changes";
}

TEST_F(TextScreenTest, AWrapOnTheLastRowScrollsTheWindow) {
  litterScreen('.');
  window(10, 5, 14, 7);
  clrscr();
  // Fourteen letters for 15 cells, so only the last cell of the window stays empty.
  writeText("ABCDEFGHIJKLMN");
  EXPECT_EQ(rowText(7, 9, 15), ".KLMN .") << "no scroll before the last cell";
  // The background changes between the clearing and the scroll, so that a row cleared by the
  // scroll (0x47) can be told from cells that were only moved (0x07).
  textbackground(4);
  writeText("O");  // the last cell: the cursor wraps at once and the window scrolls
  EXPECT_EQ(rowText(5, 9, 15), ".FGHIJ.");
  EXPECT_EQ(rowText(6, 9, 15), ".KLMNO.");
  EXPECT_EQ(rowText(7, 9, 15), ".     .");
  EXPECT_EQ(attributeAt(12, 7), 0x47) << "the new row is cleared in the current attribute";
  // Column 12 holds the M, written before the change of background; the O in column 14 of this row
  // was written after it.
  EXPECT_EQ(attributeAt(12, 6), 0x07) << "scrolled cells keep their attributes";
  EXPECT_EQ(rowText(4, 9, 15), ".......");
  EXPECT_EQ(rowText(8, 9, 15), ".......");
  EXPECT_EQ(textScreen.cursorColumn, 1);
  EXPECT_EQ(textScreen.cursorRow, 3);
  writeText("P");
  EXPECT_EQ(rowText(7, 9, 15), ".P    .");
}

TEST_F(TextScreenTest, AWindowWidenedAfterClearingTakesItsLastCellWithoutScrolling) {
  struct Case {
    const char* name;
    bool widened;
    char topLeftAfter;  // cell (25, 7) after the write
  };
  // The window has 31 columns and 12 rows, so (31, 12) is its last cell, screen cell (55, 18). As
  // cleared, the write there scrolls: the T leaves at the top and the last row comes up blank. One
  // column wider, the cursor only moves on to column 32 and both characters stay.
  const Case cases[] = {{"widened by one column", true, 'T'}, {"as cleared", false, ' '}};
  for (const auto& c : cases) {
    textScreen = TextScreen{};
    window(25, 7, 55, 18);
    clrscr();
    if (c.widened) resizeWindow(25, 7, 56, 18);
    gotoxy(1, 1);
    writeText("T");
    gotoxy(31, 12);
    writeText("\xdf");
    EXPECT_EQ(characterAt(25, 7), c.topLeftAfter) << c.name;
    EXPECT_EQ(characterAt(55, 18), c.widened ? '\xdf' : ' ') << c.name;
    EXPECT_EQ(characterAt(56, 18), ' ') << c.name;
  }
}

TEST_F(TextScreenTest, ResizingKeepsTheCursorAndTheCells) {
  window(20, 5, 40, 10);
  gotoxy(4, 3);
  writeText("ab");
  resizeWindow(20, 5, 60, 12);
  // The cursor was at column 4 and two letters moved it to 6. The left edge is still 20, so the
  // next letter lands in screen column 25, right after them.
  EXPECT_EQ(textScreen.cursorColumn, 6);
  EXPECT_EQ(textScreen.cursorRow, 3);
  writeText("c");
  EXPECT_EQ(rowText(7, 23, 25), "abc");
}

TEST_F(TextScreenTest, ColoursChangeTheirOwnBitsOfTheAttribute) {
  struct Case {
    uint8_t start;
    bool foreground;  // textcolor, else textbackground
    int color;
    uint8_t expected;
  };
  // textcolor replaces the low four bits and clears bit 7, and takes only four bits of its
  // argument: 0x1C gives 0x0C. textbackground replaces bits 4 to 6 from the low three bits of its
  // argument, so 12 gives 4 and 0x07 becomes 0x47.
  const Case cases[] = {
      {0x07, true, 14, 0x0E},  {0x37, true, 1, 0x31},  {0x87, true, 4, 0x04},   // blink cleared
      {0x07, true, 0x1C, 0x0C}, {0x07, false, 3, 0x37}, {0x4E, false, 0, 0x0E},
      {0x07, false, 12, 0x47},  {0x8E, false, 1, 0x9E},                           // blink kept
  };
  for (const auto& c : cases) {
    textScreen.attribute = c.start;
    if (c.foreground)
      textcolor(c.color);
    else
      textbackground(c.color);
    EXPECT_EQ(textScreen.attribute, c.expected) << std::hex << int(c.start) << (c.foreground ? " color " : " background ") << c.color;
  }
}

TEST_F(TextScreenTest, PositionsOutsideTheWindowAreRefused) {
  window(10, 5, 14, 7);
  gotoxy(2, 2);
  // The window is 5 columns by 3 rows. A refused call changes neither coordinate: (0, 1) has a
  // valid row, yet the cursor stays in row 2.
  const int refused[][2] = {{0, 1}, {1, 0}, {6, 1}, {1, 4}, {-3, 2}};
  for (const auto& p : refused) {
    gotoxy(p[0], p[1]);
    EXPECT_EQ(textScreen.cursorColumn, 2) << p[0] << "," << p[1];
    EXPECT_EQ(textScreen.cursorRow, 2) << p[0] << "," << p[1];
  }
  window(50, 3, 81, 10);  // beyond the screen: ignored
  EXPECT_EQ(textScreen.windowLeft, 10);
  window(30, 8, 20, 10);  // right of its right edge: ignored
  EXPECT_EQ(textScreen.windowLeft, 10);
}

TEST_F(TextScreenTest, TheMonitorShowsCellsInTheirColours) {
  static Frame frame;
  textmode();
  gotoxy(1, 1);
  textScreen.attribute = 0x9E;  // blinking yellow on blue: the blink bit shows nothing
  writeText("A");
  // Writing the last cell would scroll the screen; put it in place directly.
  textScreen.video[attributeOffset(80, 25) - 1] = 0xB1;
  textScreen.video[attributeOffset(80, 25)] = 0x4F;
  renderFrame(frame);
  EXPECT_EQ(frame.width, 640);
  EXPECT_EQ(frame.height, 400);
  struct Cell {
    int left, top;
    uint8_t code;
    int foreground, background;
  };
  // Corners are in pixels, with cells 8 wide and 16 high: cell (80, 25) starts at 79 * 8 = 632, 24
  // * 16 = 384. Its attribute 0x4F gives colour 15 on 4, and 0x9E without its blink bit gives 14
  // on 1.
  const Cell cells[] = {{0, 0, 'A', 14, 1}, {632, 384, 0xB1, 15, 4}, {8, 0, ' ', 7, 0}, {320, 200, ' ', 7, 0}};
  for (const auto& cell : cells)
    for (int line = 0; line < 16; ++line)
      for (int bit = 0; bit < 8; ++bit) {
        // The highest bit of a font byte is the leftmost pixel.
        const bool set = font8x16[cell.code][line] & (0x80 >> bit);
        ASSERT_EQ(frame.pixels[cell.top + line][cell.left + bit], set ? cell.foreground : cell.background)
            << "cell at " << cell.left << "," << cell.top << " line " << line << " bit " << bit;
      }
  // In graphics mode the monitor shows the surface itself.
  initgraph();
  putpixel(639, 479, 13);
  // putpixel takes x and then y, while the frame is indexed by line first, so this point is
  // pixels[2][3].
  putpixel(3, 2, 6);
  renderFrame(frame);
  EXPECT_EQ(frame.height, 480);
  EXPECT_EQ(frame.pixels[479][639], 13);
  EXPECT_EQ(frame.pixels[2][3], 6);
  // In the text picture this corner belonged to the A and was 14 or 1, so a 0 shows that the same
  // frame was drawn over.
  EXPECT_EQ(frame.pixels[0][0], 0) << "the text picture is gone";
}

TEST_F(TextScreenTest, RetraceWaitIsOneFrameOfTheHost) {
  // Static, so that the hook below can count without a capture; it is set to 0 separately because
  // it would keep its count if the test ran again in the same process.
  static int frames;
  frames = 0;
  installHost({[] {}, [] {}, [] { ++frames; }, [](int) {}});
  waitForRetrace();
  waitForRetrace();
  EXPECT_EQ(frames, 2);
  // Hooks that do nothing take the place of the counting one, so that later tests do not run it.
  installHost({[] {}, [] {}, [] {}, [](int) {}});
}

}  // namespace

}  // namespace efield
