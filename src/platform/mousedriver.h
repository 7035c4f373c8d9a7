#pragma once
// The mouse driver: counts presses and releases per button with the positions of the last
// ones, keeps the cursor's show/hide count, and answers the program through one call with
// a register block, as a PC mouse driver does (functions 1, 2, 3, 5 and 6).
#include <cstdint>
#include <string>
#include <string_view>

namespace efield {

// Counters of one button.
struct ButtonCounter {
  uint16_t presses = 0, releases = 0;  // counted since the last press or release query
  int16_t pressX = 0, pressY = 0;      // position of the last press
  int16_t releaseX = 0, releaseY = 0;  // position of the last release
  bool down = false;                   // the button is held
};

// The driver's state.
struct MouseDriver {
  bool vectorSet = true;     // an interrupt handler is installed (false: no driver at all)
  bool answers = true;       // the handler answers calls (false: it returns untouched registers)
  int16_t x = 320, y = 240;  // pointer position in screen pixels
  ButtonCounter buttons[3];  // 0 left, 1 right, 2 middle
  int cursorLevel = -1;      // show/hide count; the cursor is visible at 0
  uint32_t calls = 0;        // driver calls answered so far
};
extern MouseDriver mouseDriver;

// Where a click does something while the program waits for one: the areas it hits (strictly
// inside, as the program tests them), which a host may use to bring a finger's tap beside a
// small one into it, and what the screen then says and offers in words (a dialog's lines
// and its buttons' labels, UTF-8; "" on the main screen), for a host to read out. changes
// counts every new set, so that a host sees when to look again.
struct ClickArea {
  int x1, y1, x2, y2;
};
struct ClickTargets {
  static constexpr int most = 24;  // more than any screen of the program has
  ClickArea areas[most]{};
  int count = 0;
  std::string words;
  unsigned changes = 0;
};
extern ClickTargets clickTargets;

// The program side: from now on a click does something in these areas (at most
// ClickTargets::most) and nowhere else, on a screen that says words; the same again
// changes nothing.
void offerClickAreas(const ClickArea* areas, int count, std::string_view words);

// Register block of a driver call; only AX to DX carry meaning.
struct MouseRegisters {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};

// Call the driver: AX = 1 show cursor, 2 hide cursor, 3 position and buttons (BX = button
// bits, CX, DX = position), 5 press report and 6 release report of button BX (BX = count,
// CX, DX = position of the last one; resets that count). Does nothing when it does not answer.
void callMouseDriver(MouseRegisters& regs);
// Whether the driver shows its cursor now.
bool mouseCursorVisible();

// Host side: the pointer moved to (x, y).
void moveMouse(int x, int y);
// Host side: a button went down at (x, y).
void pressMouseButton(int button, int x, int y);
// Host side: a button went up at (x, y).
void releaseMouseButton(int button, int x, int y);

}  // namespace efield
