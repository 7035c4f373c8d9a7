#pragma once
// The PC keyboard as the BIOS reports it: the keystroke (character and scan code) of a key
// with its modifiers, for a US layout with NumLock on.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/keyboard.h"

namespace efield {

enum KeyModifiers { keyShift = 1, keyCtrl = 2, keyAlt = 4 };

// A key of the PC keyboard: its scan code (set 1) and whether it is a keypad key.
struct PcKey {
  uint8_t scanCode;
  bool keypad;
};

// The BIOS keystroke of key with modifiers; false where the BIOS gives none.
bool biosKeystroke(PcKey key, int modifiers, Keystroke& out);
// The keystroke of a script key name: "5", "a", "Enter", "F1", "Shift+Tab", "Alt+x", …; false if unknown.
bool keystrokeForName(std::string_view name, Keystroke& out);
// The accepted key name nearest to a refused one: "Esc" for "Escape", "Ctrl+a" for
// "ctrl+a", "PgDn" for "PageDown"; name itself when it names a key whose combination the
// keyboard gives no keystroke for ("Ctrl+Up"); "" when no name is near.
std::string nearestKeyName(std::string_view name);
// The keystroke of a printable ASCII character typed on a US keyboard; false for others.
bool keystrokeForCharacter(char c, Keystroke& out);
// The script key name whose keystroke is exactly key ("a", "A", "Ctrl+a", "Shift+Tab", "F5", …); false if none.
bool nameForKeystroke(Keystroke key, std::string& name);

}  // namespace efield
