// The dialog look shared by every box and the click wait that every dialog uses.
#include "ui/panel.h"

#include "model/state.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "ui/mouse.h"
#include "ui/screen.h"

namespace efield {

namespace {

constexpr int panelFrameColor = 2;
constexpr int textColor = 0;
constexpr int labelColor = 10;

}  // namespace

// Sets panelShown and leaves it set: the dialog path here never clears it, so whoever repaints the
// covered area resets it.
void drawDialogPanel(int x1, int y1, int x2, int y2) {
  program.panelShown = true;
  setfillstyle(1, program.settings.backgroundColor);
  bar(x1, y1, x2, y2);
  setcolor(panelFrameColor);
  rectangle(x1, y1, x2, y2);
  rectangle(x1 + 2, y1 + 2, x2 - 2, y2 - 2);
}

void drawDialogTexts(std::span<const PlacedText> texts) {
  for (const PlacedText& text : texts) drawText(text);
}

void drawDialog(const DialogLayout& layout) {
  hideMouse();
  drawDialogPanel(layout.panel.x1, layout.panel.y1, layout.panel.x2, layout.panel.y2);
  setcolor(textColor);
  drawDialogTexts(layout.lines);
  for (const Rect& b : layout.buttons) rectangle(b.x1, b.y1, b.x2, b.y2);
  // Labels come last because the message lines and the button frames share the black set above.
  setcolor(labelColor);
  drawDialogTexts(layout.labels);
  setcolor(textColor);
  showMouse();
}

std::string wordsOf(std::span<const PlacedText> texts, std::span<const PlacedText> labels) {
  std::string words;
  for (const PlacedText& text : texts) words += std::string(text.text) + " ";
  // The break is added even when there are no texts, so the labels follow it in every case: texts
  // "A", "B" and label "OK" give "A B \nOK ".
  words += "\n";
  for (const PlacedText& label : labels) words += std::string(label.text) + " ";
  return words;
}

int waitForButtonHit(const Rect* buttons, int buttonCount, std::string_view words) {
  offerClicks({std::span(buttons, buttonCount)}, words);
  ButtonReport release;
  for (;;) {
    queryButtonRelease(0, release);
    // A report counting two or more releases since the previous query is dropped whole, even if
    // the last one lies on a button.
    if (release.count == 1) {
      for (int i = 0; i < buttonCount; ++i) {
        // Where rectangles overlap, the lowest index wins.
        if (hitsRect(buttons[i], release.x, release.y)) return i;
      }
    }
    idleHost();
  }
}

int waitForButtonClick(const Rect* buttons, int buttonCount, std::string_view words) {
  ButtonReport press;
  queryButtonPress(0, press);
  return waitForButtonHit(buttons, buttonCount, words);
}

// The box stays on the screen after the return; erasing it is up to the caller.
int runDialog(const DialogLayout& layout) {
  drawDialog(layout);
  // The temporary string from wordsOf lives until this call returns, so the view of it holds for
  // the whole wait.
  return waitForButtonClick(layout.buttons.data(), static_cast<int>(layout.buttons.size()),
                            wordsOf(layout.lines, layout.labels));
}

}  // namespace efield
