#pragma once
// Input events and their delivery: an event a host or a script hands to the program goes
// into the keyboard buffer and the mouse driver here, and whoever listens (the recorder)
// hears of every event delivered, every input poll and every wait for input.
#include "platform/keyboard.h"

// What an input event does.
enum class InputKind { key, click, press, release };

// One input event: a keystroke, or a button of the mouse at a screen position.
struct InputEvent {
  InputKind kind = InputKind::key;
  Keystroke key = {};  // key: the keystroke
  int x = 0, y = 0;    // click, press, release: screen position
  int button = 0;      // press, release: 0 left, 1 right, 2 middle
};

// One who listens to the input; a null function hears nothing of its kind.
struct InputListener {
  void (*poll)() = nullptr;                              // the program polls for input (mouse query or key test)
  void (*wait)() = nullptr;                              // the program waits for input
  void (*delivered)(const InputEvent& event) = nullptr;  // event has just been handed to the program
  bool operator==(const InputListener&) const = default;
};

// Let listener hear the input from now on (up to four listen at once; more are not heard).
void addInputListener(const InputListener& listener);
// Stop listener from hearing the input.
void removeInputListener(const InputListener& listener);
// Hand event to the keyboard buffer and the mouse driver, and tell the listeners.
void deliverInput(const InputEvent& event);
// Tell the listeners that the program polls for input.
void tellInputPoll();
// Tell the listeners that the program waits for input.
void tellInputWait();
