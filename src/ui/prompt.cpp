// The numeric prompts on the prompt line of the menu strip.
#include "ui/prompt.h"

#include "model/state.h"
#include "model/texts.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"

namespace efield {

namespace {

constexpr uint8_t enterKey = 13;
constexpr uint8_t backspaceKey = 8;
constexpr uint8_t escapeKey = 27;
constexpr size_t maxDigits = 2;

// The prompt of a text: the erasers and the minus sign follow from its length.
NumberPrompt numberPromptOf(const PlacedText& text) {
  const std::string promptText = toCp866(text.text);
  const std::string blanks(promptText.size(), ' ');
  const std::string lastBlankMinus = promptText.substr(0, promptText.size() - 1) + '-';
  return NumberPrompt{text.x, text.y, promptText, blanks, blanks.substr(1) + '-', lastBlankMinus};
}

// Draw text, followed by the digits typed, at the prompt's place in color.
void drawPromptText(const NumberPrompt& prompt, const std::string& text, const std::string& digits, int color) {
  setcolor(color);
  outtextxy(prompt.x, prompt.y, text + digits);
}

// The digits of a value read: none for 0, since an entry never begins with 0.
std::string digitsOf(int value) { return value == 0 ? "" : std::to_string(value < 0 ? -value : value); }

bool isDigit(uint8_t key) { return key >= '0' && key <= '9'; }

// Whether the prompt acts on key at all; every other key is ignored without a mark.
bool isPromptKey(uint8_t key) { return isDigit(key) || key == enterKey || key == backspaceKey || key == '-'; }

// Read a number on the prompt line until Enter (true, the number in value) or, when
// escapable, Esc (false); the entry starts from the digits and the sign of start.
bool readNumber(const NumberPrompt& prompt, int start, bool escapable, int& value) {
  std::string input = digitsOf(start);  // at most maxDigits digits
  int sign = start < 0 ? -1 : 1;        // +1 or -1
  drawPromptText(prompt, prompt.promptText, input, 0);
  if (sign < 0) outtextxy(prompt.x, prompt.y, prompt.minusText);
  keyboard.awaited = KeyWait::number;
  bool entered = true;
  for (;;) {
    // A key without a character code gives 0, then its scan code, which is judged like a character.
    const uint8_t key = readKey();
    if (escapable && key == escapeKey) {
      entered = false;
      break;
    }
    if (!isPromptKey(key)) continue;
    if (input.size() < maxDigits && isDigit(key)) input += static_cast<char>(key);
    drawPromptText(prompt, prompt.promptText, input, 0);
    // A "0" as the first digit is shown and taken away at once: an entry never begins with 0.
    if ((key == backspaceKey && !input.empty()) || (input.size() == 1 && key == '0')) {
      drawPromptText(prompt, prompt.digitEraser, input, program.settings.backgroundColor);
      input.pop_back();
      drawPromptText(prompt, prompt.digitEraser, input, 0);
    }
    // The minus text shows the sign, or wipes it in the background colour.
    if (key == '-') {
      sign = -sign;
      setcolor(sign == -1 ? 0 : program.settings.backgroundColor);
      outtextxy(prompt.x, prompt.y, prompt.minusText);
    }
    if (key == enterKey) break;
  }
  keyboard.awaited = KeyWait::none;
  int digits = 0;
  for (const char digit : input) digits = digits * 10 + (digit - '0');
  value = entered ? digits * sign : start;
  if (!entered) {
    // What was typed goes, the value kept stays for the closing eraser to wipe.
    drawPromptText(prompt, prompt.closingEraser, input, program.settings.backgroundColor);
    setcolor(0);
  }
  return entered;
}

}  // namespace

NumberPrompt chargePrompt() { return numberPromptOf(texts().prompts.charge); }

NumberPrompt potentialPrompt() { return numberPromptOf(texts().prompts.potential); }

int readSignedNumber(const NumberPrompt& prompt) {
  int value = 0;
  readNumber(prompt, 0, false, value);
  return value;
}

bool editSignedNumber(const NumberPrompt& prompt, int value, int& result) { return readNumber(prompt, value, true, result); }

void erasePrompt(const NumberPrompt& prompt, int value) {
  drawPromptText(prompt, prompt.closingEraser, digitsOf(value), program.settings.backgroundColor);
}

}  // namespace efield
