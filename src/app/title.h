#pragma once
namespace efield {

// The text-mode title stage: the title box, one key, and a gleam across the box.

// Draw the title box.
void showTitleScreen();
// One sweep of the gleam over the box, one diagonal step per frame, lighting cells in colour.
void playShine(int left, int top, int right, int bottom, int color);
// The whole stage: title screen, one key taken, the gleam.
void runTitleStage();

}  // namespace efield
