// placeholder: replaced by the subsystem's implementation
#include "platform/keymap.h"
bool biosKeystroke(PcKey, int, Keystroke&) { return false; }
bool keystrokeForName(std::string_view, Keystroke&) { return false; }
bool keystrokeForCharacter(char, Keystroke&) { return false; }
