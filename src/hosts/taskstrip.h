#pragma once
// The strip under the window's screen that shows a lesson's task: its text, the keys of
// Check and Hand in, the name asked for a hand-in, and the last Check, each check on a
// line of its own. The 640 × 480 screen above it stays as the program draws it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen.h"

// The most lines the strip holds, and the height of one in pixels (8 × 8 glyphs).
constexpr int mostStripLines = 24;
constexpr int stripLineHeight = 10;

// The strip's lines and its picture in palette indices.
struct TaskStrip {
  std::vector<std::string> text;     // the task's text, UTF-8, a line each
  std::string status;                // the keys, the name being typed or where the session went
  std::vector<std::string> results;  // the last Check: summary, then "+ why" or "- why" per check
  int checks = 0;                    // the lines kept for the results below the summary
  int height = 0;                    // in pixels
  uint8_t pixels[mostStripLines * stripLineHeight + 4][screenWidth] = {};
};

// Make strip the strip of a task with text (lines) and checks, its height fixed from them.
void startTaskStrip(TaskStrip& strip, const std::string& text, int checks);
// Draw the strip's lines into its pixels.
void drawTaskStrip(TaskStrip& strip);
