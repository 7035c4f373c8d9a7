#pragma once
// The look of every dialog and its way of waiting for a click.
#include <span>
#include <string>
#include <string_view>

#include "model/layout.h"
#include "model/texts.h"

namespace efield {

// A dialog made of a panel, black message lines, black button frames and green labels.
struct DialogLayout {
  Rect panel;                          // the panel with its two green frames
  std::span<const PlacedText> lines;   // message lines, colour 0
  std::span<const Rect> buttons;       // button frames, colour 0; also the hit rectangles
  std::span<const PlacedText> labels;  // button labels, colour 10
};

// The dialog panel: filled with backgroundColor, with two green frames, on the edge and 2 px inside.
void drawDialogPanel(int x1, int y1, int x2, int y2);
// Draw each text at its point in the current colour.
void drawDialogTexts(std::span<const PlacedText> texts);
// Hide the cursor, draw the layout (drawing colour 0 at the end), show the cursor.
void drawDialog(const DialogLayout& layout);
// What a dialog says in words, for a host to read out: its texts, a line break, then its
// buttons' labels (offerClicks).
std::string wordsOf(std::span<const PlacedText> texts, std::span<const PlacedText> labels);
// Wait (idling the host) until a single left release hits one of the buttons; returns its
// index. words are what the dialog says (wordsOf).
int waitForButtonHit(const Rect* buttons, int buttonCount, std::string_view words);
// Discard one left press report, then waitForButtonHit.
int waitForButtonClick(const Rect* buttons, int buttonCount, std::string_view words);
// drawDialog, then waitForButtonClick on its buttons; returns the index of the button clicked.
int runDialog(const DialogLayout& layout);

}  // namespace efield
