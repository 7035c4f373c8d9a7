#pragma once
// The look of every dialog and its way of waiting for a click.

// A rectangle; a click hits it when it lies strictly inside (x1 < x < x2, y1 < y < y2).
struct Rect {
  int x1, y1, x2, y2;
};

// Whether (x, y) lies strictly inside r.
bool hitsRect(const Rect& r, int x, int y);
// The dialog panel: filled with backgroundColor, with two green frames, on the edge and 2 px inside.
void drawDialogPanel(int x1, int y1, int x2, int y2);
// Discard one left press report, then wait (idling the host) until a single left release
// hits one of the buttons; returns its index. lastClick holds that click.
int waitForButtonClick(const Rect* buttons, int buttonCount);
