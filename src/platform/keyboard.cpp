// The keyboard buffer: a ring of keystrokes filled by the host, read by the program.
#include "platform/keyboard.h"

#include "platform/host.h"

namespace efield {

KeyboardBuffer keyboard;

namespace {

constexpr int ringSlots = keyboardCapacity + 1;

// The slot after slot in the ring.
int nextSlot(int slot) { return (slot + 1) % ringSlots; }

}  // namespace

bool pushKeystroke(Keystroke key) {
  if (nextSlot(keyboard.tail) == keyboard.head) return false;
  keyboard.ring[keyboard.tail] = key;
  keyboard.tail = nextSlot(keyboard.tail);
  return true;
}

int waitingKeystrokes() { return (keyboard.tail - keyboard.head + ringSlots) % ringSlots; }

bool keyPressed() {
  pollHost();
  return keyboard.pendingScanCode >= 0 || waitingKeystrokes() > 0;
}

uint8_t readKey() {
  if (keyboard.pendingScanCode >= 0) {
    const auto scanCode = static_cast<uint8_t>(keyboard.pendingScanCode);
    keyboard.pendingScanCode = -1;
    return scanCode;
  }
  while (waitingKeystrokes() == 0) idleHost();
  const Keystroke key = keyboard.ring[keyboard.head];
  keyboard.head = nextSlot(keyboard.head);
  if (key.character == 0) keyboard.pendingScanCode = key.scanCode;
  return key.character;
}

}  // namespace efield
