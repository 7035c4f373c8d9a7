// The settings dialog: a check box, three number spinners, four colour spinners and OK.
// Every click on a control changes its setting at once; OK only closes the dialog.
#include "ui/settingsdialog.h"

#include <string>

#include "model/layout.h"
#include "model/state.h"
#include "model/texts.h"
#include "platform/graphics.h"
#include "ui/mouse.h"
#include "ui/panel.h"
#include "ui/screen.h"

namespace efield {

namespace {

constexpr int black = 0;
constexpr int white = 15;
constexpr int labelColor = 10;

// One spinner (its frame, field and cells in model/layout.h).
struct Spinner {
  int16_t Settings::*setting;  // the setting it edits
  Rect frame;                  // its outer frame
  bool isColor;                // a swatch whose colours wrap, rather than a number that stops
  int numberX, numberY;        // where a number spinner shows its value
  bool numberAtOnce;           // its number is drawn right after its frames at the opening
  int16_t minimum, maximum;    // the values it takes
  int16_t skippedColor;        // a colour it never takes, or -1
};

// In the order in which the opening draws them.
constexpr Spinner spinners[] = {
    {&Settings::chargeRadius, settingsSpinners.chargeRadius, false, 348, 137, false, 2, 6, -1},
    {&Settings::gridColumns, settingsSpinners.gridColumns, false, 408, 191, true, 5, 28, -1},
    {&Settings::fieldLineColor, settingsSpinners.fieldLineColor, true, 0, 0, false, 0, 15, -1},
    {&Settings::equipotentialColor, settingsSpinners.equipotentialColor, true, 0, 0, false, 0, 15, -1},
    {&Settings::gridColor, settingsSpinners.gridColor, true, 0, 0, false, 0, 15, -1},
    // Colour 10 is that of the button labels and menu frames, so the background skips it.
    {&Settings::backgroundColor, settingsSpinners.backgroundColor, true, 0, 0, false, 0, 15, 10},
    {&Settings::fieldLineLimit, settingsSpinners.fieldLineLimit, false, 340, 320, false, 1, 98, -1},
};
constexpr int spinnerCount = sizeof spinners / sizeof spinners[0];

constexpr Rect checkBox = settingsCheckBox;
constexpr Rect okButton = settingsOkButton;
// The labels, by their names in the table; the blanks in two of them fall on their spinners.
constexpr PlacedText SettingsTexts::*labels[] = {
    &SettingsTexts::hideChargeValue, &SettingsTexts::chargeRadius,       &SettingsTexts::gridColor,
    &SettingsTexts::gridColumns,     &SettingsTexts::fieldLineColor,     &SettingsTexts::equipotentialColor,
    &SettingsTexts::backgroundColor,
};

// Hit rectangles: up and down cell of every spinner (2 i, 2 i + 1), then the check box and OK.
constexpr int checkBoxHit = 2 * spinnerCount;
constexpr int okHit = checkBoxHit + 1;
constexpr int hitCount = okHit + 1;

Rect fieldOf(const Spinner& s) { return spinnerField(s.frame); }
Rect upCellOf(const Spinner& s) { return spinnerUpCell(s.frame); }
Rect downCellOf(const Spinner& s) { return spinnerDownCell(s.frame); }

void drawFrame(const Rect& r) { rectangle(r.x1, r.y1, r.x2, r.y2); }

void fillRect(const Rect& r, int color) {
  setfillstyle(1, color);
  bar(r.x1, r.y1, r.x2, r.y2);
}

// The spinner's number in color.
void drawNumber(const Spinner& s, int color) {
  setcolor(color);
  outtextxy(s.numberX, s.numberY, std::to_string(program.settings.*s.setting));
}

// Field or swatch, the frames and the two triangles.
void drawSpinner(const Spinner& s) {
  fillRect(fieldOf(s), s.isColor ? program.settings.*s.setting : white);
  setcolor(black);
  drawFrame(s.frame);
  drawFrame(upCellOf(s));
  drawFrame(downCellOf(s));
  outtextxy(s.frame.x1 + 36, s.frame.y1 + 2, std::string(1, '\x1e'));
  outtextxy(s.frame.x1 + 36, s.frame.y1 + 12, std::string(1, '\x1f'));
}

// The tick of the check box, 3 px thick, in the current colour.
void drawTick() {
  setlinestyle(0, 0, 3);
  line(202, 112, 205, 117);
  line(205, 117, 208, 109);
  setlinestyle(0, 0, 1);
}

void drawSettingsDialog() {
  hideMouse();
  drawDialogPanel(settingsBox.x1, settingsBox.y1, settingsBox.x2, settingsBox.y2);
  fillRect(checkBox, white);
  const SettingsTexts& t = texts().settings;
  setcolor(labelColor);
  drawText(t.ok);
  setcolor(black);
  drawFrame(okButton);
  drawFrame(checkBox);
  for (const Spinner& s : spinners) {
    drawSpinner(s);
    if (!s.isColor && s.numberAtOnce) drawNumber(s, black);
  }
  // The other numbers follow, from the last spinner back to the first.
  for (int i = spinnerCount - 1; i >= 0; --i) {
    if (!spinners[i].isColor && !spinners[i].numberAtOnce) drawNumber(spinners[i], black);
  }
  setcolor(black);
  for (PlacedText SettingsTexts::*label : labels) drawText(t.*label);
  drawDialogTexts(t.fieldLineLimit);
  drawText(t.limitExponent);
  if (program.settings.hideChargeValue == chargeValuesHidden) drawTick();
  showMouse();
}

// One step of the spinner up (+1) or down (-1): numbers stop at their ends, colours wrap.
void stepSpinner(const Spinner& s, int direction) {
  int16_t& value = program.settings.*s.setting;
  if (s.isColor) {
    int next = value + direction;
    if (next == s.skippedColor) next += direction;
    if (next > s.maximum) next = s.minimum;
    if (next < s.minimum) next = s.maximum;
    value = static_cast<int16_t>(next);
    fillRect(fieldOf(s), value);
    setcolor(black);
    drawFrame(fieldOf(s));
    return;
  }
  if (value + direction >= s.minimum && value + direction <= s.maximum) {
    drawNumber(s, white);
    value = static_cast<int16_t>(value + direction);
    drawNumber(s, black);
  }
}

void toggleHideChargeValue() {
  hideMouse();
  const bool hidden = program.settings.hideChargeValue == chargeValuesHidden;
  setcolor(hidden ? white : black);
  drawTick();
  showMouse();
  program.settings.hideChargeValue = hidden ? chargeValuesShown : chargeValuesHidden;
  setcolor(black);
}

}  // namespace

bool runSettingsDialog() {
  const int16_t openingBackground = program.settings.backgroundColor;
  drawSettingsDialog();
  Rect hits[hitCount];
  for (int i = 0; i < spinnerCount; ++i) {
    hits[2 * i] = upCellOf(spinners[i]);
    hits[2 * i + 1] = downCellOf(spinners[i]);
  }
  hits[checkBoxHit] = checkBox;
  hits[okHit] = okButton;
  const SettingsTexts& t = texts().settings;
  const PlacedText labels[] = {t.hideChargeValue, t.chargeRadius, t.gridColor, t.gridColumns, t.fieldLineColor,
                               t.equipotentialColor, t.backgroundColor, t.fieldLineLimit[0], t.fieldLineLimit[1]};
  const std::string words = wordsOf(labels, {&t.ok, 1});
  for (int hit = waitForButtonClick(hits, hitCount, words); hit != okHit; hit = waitForButtonHit(hits, hitCount, words)) {
    if (hit == checkBoxHit) {
      toggleHideChargeValue();
    } else {
      stepSpinner(spinners[hit / 2], hit % 2 == 0 ? 1 : -1);
    }
  }
  return program.settings.backgroundColor != openingBackground;
}

}  // namespace efield
