#pragma once
// The BIOS-like keyboard buffer: a ring of up to 15 keystrokes, a key test that does not
// wait and a key read that does. Hosts put keystrokes in with their PC BIOS codes.
#include <cstdint>

namespace efield {

// One keystroke as the BIOS keeps it: its character (0 for keys without one) and scan code.
struct Keystroke {
  uint8_t character;
  uint8_t scanCode;
  bool operator==(const Keystroke&) const = default;
};

constexpr int keyboardCapacity = 15;

// What the program's key reads are waiting for, said for backends that can offer keys on their
// screen (the page's keypad on a touch screen). The program never looks at it itself.
enum class KeyWait : uint8_t {
  none,    // nothing in particular: keys may still stop a run or wait for the next prompt
  anyKey,  // the title screen waits for a key
  number,  // a prompt waits for digits, "-", Backspace and Enter
};

// The keyboard buffer.
struct KeyboardBuffer {
  Keystroke ring[keyboardCapacity + 1] = {};  // circular buffer, one slot always free
  int head = 0;                               // slot of the oldest waiting keystroke
  int tail = 0;                               // slot the next keystroke goes into
  int pendingScanCode = -1;                   // scan code readKey hands out after a 0, or -1
  KeyWait awaited = KeyWait::none;            // what the program waits to read now
};
extern KeyboardBuffer keyboard;

// Put a keystroke into the buffer; false when 15 are waiting (the keystroke is lost).
bool pushKeystroke(Keystroke key);
// Number of keystrokes waiting in the ring (a pending scan code not included).
int waitingKeystrokes();
// Key test: poll the host, then tell whether a key (or a pending scan code) waits.
bool keyPressed();
// Key read: wait (idling the host) for a key and take it; a key without a character
// gives 0 and leaves its scan code for the next read.
uint8_t readKey();

}  // namespace efield
