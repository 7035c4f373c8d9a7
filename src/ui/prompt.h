#pragma once
// The numeric prompts on the prompt line of the menu strip.
#include <string>

namespace efield {

// The texts and position of one numeric prompt, in code page 866.
struct NumberPrompt {
  int x;                      // left edge of the prompt text
  int y;                      // top of the prompt line
  std::string promptText;     // ends in two blanks: the minus sign goes on the last one
  std::string digitEraser;    // blanks as long as the prompt text, followed by the digits when drawn
  std::string minusText;      // blanks and "-" on the prompt text's last blank
  std::string closingEraser;  // the prompt text with "-" on its last blank, followed by the digits when drawn
};

// The prompts for a charge's value and for a potential, in the language the program speaks.
NumberPrompt chargePrompt();
NumberPrompt potentialPrompt();

// Read a signed number of up to two digits on the prompt line until Enter; returns its
// digits (none gives 0) times its sign.
int readSignedNumber(const NumberPrompt& prompt);
// Read a signed number as readSignedNumber does, starting from value (shown at first, its
// digits and sign to be changed); Esc leaves the prompt too. Returns false for Esc, else
// true with the number in result.
bool editSignedNumber(const NumberPrompt& prompt, int value, int& result);
// Draw the prompt's closing eraser in backgroundColor, wiping prompt, sign and the digits
// of value, the number it read.
void erasePrompt(const NumberPrompt& prompt, int value);

}  // namespace efield
