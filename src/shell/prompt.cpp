// placeholder: replaced by the subsystem's implementation
#include "shell/prompt.h"
const NumberPrompt chargePrompt{};
const NumberPrompt potentialPrompt{};
PromptState promptState;
void readSignedNumber(const NumberPrompt&) {}
int promptValue() { return 0; }
void erasePrompt(const NumberPrompt&) {}
void placeCharge(int, int) {}
