#pragma once
// The text-mode title stage: the title box, one key, and a gleam across the box.
#include <cstdint>

extern int8_t shineOffset[26];  // entries 1 to 25: column offset of the gleam per row, 0, -1, …, -24

// Draw the title box.
void showTitleScreen();
// One sweep of the gleam over the box, one diagonal step per frame, lighting cells in colour.
void playShine(int left, int top, int right, int bottom, int color);
// The whole stage: title screen, one key taken, the gleam.
void runTitleStage();
