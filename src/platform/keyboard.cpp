// placeholder: replaced by the subsystem's implementation
#include "platform/keyboard.h"
KeyboardBuffer keyboard;
bool pushKeystroke(Keystroke) { return false; }
int waitingKeystrokes() { return 0; }
bool keyPressed() { return false; }
uint8_t readKey() { return 13; }
