#pragma once
// Input events: what a host or a script hands to the program, one keystroke or one button
// of the mouse at a time, a view of the field turned on or off, the "Move charges" switch,
// or an edit of the charges, and the listeners that hear of them (session/route.h delivers).
#include "platform/hand.h"
#include "platform/keyboard.h"
#include "platform/views.h"

namespace efield {

// What an input event does.
enum class InputKind { key, click, press, release, view, moving, edit };

// One input event: a keystroke, a button of the mouse at a screen position, a view shown
// or taken away, the "Move charges" switch turned, or an edit of the charges (the last
// three never reach the keyboard buffer or the mouse driver).
struct InputEvent {
  InputKind kind = InputKind::key;
  Keystroke key = {};  // key: the keystroke
  int x = 0, y = 0;    // click, press, release: screen position
  int button = 0;      // press, release: 0 left, 1 right, 2 middle
  View view = View::arrows;  // view: the view
  bool shown = false;  // view: shown from now on, else taken away; moving: charges move from now on, else not
  ChargeEdit edit = {};  // edit: the edit
};

// One who listens to the input; a null function hears nothing of its kind.
struct InputListener {
  void (*poll)(long polls) = nullptr;                    // the program polls for input (a mouse query or a key
                                                         // test), polls times: 1, or more counted at once
  void (*wait)() = nullptr;                              // the program waits for input
  void (*delivered)(const InputEvent& event) = nullptr;  // event has just been handed to the program
  bool operator==(const InputListener&) const = default;
};

}  // namespace efield
