// The numeric prompts on the prompt line of the menu strip, and the placement of a charge.
#include "shell/prompt.h"

#include "mouse/mouse.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "shell/screen.h"
#include "shell/state.h"

const NumberPrompt chargePrompt{
    200,
    "Введите заряд(от -99 до 99):  ",
    "                              ",
    "                             -",
    "Введите заряд(от -99 до 99): -",
};

const NumberPrompt potentialPrompt{
    140,
    "Введите потенциал(от -99 до 99 кроме 0):  ",
    "                                          ",
    "                                         -",
    "Введите потенциал(от -99 до 99 кроме 0): -",
};

PromptState promptState;

namespace {

constexpr int promptY = 65;
constexpr uint8_t enterKey = 13;
constexpr uint8_t backspaceKey = 8;
constexpr size_t maxDigits = 2;

// Draw text (UTF-8), followed by the input digits, at the prompt's place in color.
void drawPromptText(const NumberPrompt& prompt, const char* text, int color) {
  setcolor(color);
  outtextxy(prompt.x, promptY, toCp866(text) + promptState.input);
}

bool isDigit(uint8_t key) { return key >= '0' && key <= '9'; }

// Whether the prompt acts on key at all; every other key is ignored without a mark.
bool isPromptKey(uint8_t key) { return isDigit(key) || key == enterKey || key == backspaceKey || key == '-'; }

}  // namespace

void readSignedNumber(const NumberPrompt& prompt) {
  promptState = PromptState{};
  drawPromptText(prompt, prompt.promptText, 0);
  keyboard.awaited = KeyWait::number;
  for (;;) {
    // A key without a character code gives 0, then its scan code, which is judged like a character.
    const uint8_t key = readKey();
    if (!isPromptKey(key)) continue;
    if (promptState.input.size() < maxDigits && isDigit(key)) promptState.input += static_cast<char>(key);
    drawPromptText(prompt, prompt.promptText, 0);
    // A "0" as the first digit is shown and taken away at once: an entry never begins with 0.
    if ((key == backspaceKey && !promptState.input.empty()) || (promptState.input.size() == 1 && key == '0')) {
      drawPromptText(prompt, prompt.digitEraser, settings.backgroundColor);
      promptState.input.pop_back();
      drawPromptText(prompt, prompt.digitEraser, 0);
    }
    // The minus text shows the sign, or wipes it in the background colour.
    if (key == '-') {
      promptState.sign = -promptState.sign;
      setcolor(promptState.sign == -1 ? 0 : settings.backgroundColor);
      outtextxy(prompt.x, promptY, toCp866(prompt.minusText));
    }
    if (key == enterKey) break;
  }
  keyboard.awaited = KeyWait::none;
}

int promptValue() {
  int digits = 0;
  for (const char digit : promptState.input) digits = digits * 10 + (digit - '0');
  return digits * promptState.sign;
}

void erasePrompt(const NumberPrompt& prompt) { drawPromptText(prompt, prompt.closingEraser, settings.backgroundColor); }

void placeCharge(int x, int y) {
  ++chargeTable.chargeCount;
  Charge& charge = chargeTable.slots[chargeTable.chargeCount];
  charge.x = static_cast<int16_t>(x);
  charge.y = static_cast<int16_t>(y);
  hideMouse();
  setcolor(15);  // a white provisional marker while the value is typed
  drawChargeMarker(x, y);
  readSignedNumber(chargePrompt);
  erasePrompt(chargePrompt);
  const int value = promptValue();
  charge.q = value / 10.0;
  const int color = charge.q == 0 ? settings.backgroundColor : markerColor(charge.q);
  setcolor(color);
  drawChargeMarker(x, y);
  if (settings.hideChargeValue != 10) outtextxy(x + 3, y + 3, std::to_string(value));
  showMouse();
  // A value of 0 takes the charge away again; its marker was drawn in the background colour.
  if (charge.q == 0) --chargeTable.chargeCount;
}
