#pragma once
// The keyboard as the mouse, for a user without a pointer: while it is on, the arrow keys
// move the pointer by a pixel (with Shift by a step, the grid's), and Enter or Space click
// where it stands, as a press and a release on the input route. Enter and Space stay keys
// while the program reads keys (the title, a prompt) and while input the program has not
// taken yet is queued (typed ahead after the click that opens a prompt, they are meant for
// it); every other key stays a key. While "Move charges" is on, Space over a charge takes
// it into the hand and Space again puts it down where the arrows have carried it (a key
// held down repeats, so the hand is a switch rather than a held key).
#include "platform/keymap.h"

namespace efield {

// The pixels of a Shift step: the grid's spacing (the main passes it in).
using PointerStep = int (*)();

// What a key did to the pointer.
enum class PointerKey {
  none,     // nothing: the key goes to the program
  moved,    // the pointer moved (on the mouse driver)
  clicked,  // a click at the pointer went onto the route
};

// Work the pointer with key (and modifiers); step is the pixels of a step with Shift.
PointerKey usePointerKey(PcKey key, int modifiers, int step);

}  // namespace efield
