#pragma once
// The strip under the window's screen that shows a panel's lines (platform/panels.h), a
// lesson's task: its text, the line of its keys (or the name being asked for, or where its
// file went), and the last answer to a request, each of its lines on one of its own. The
// 640 × 480 screen above it stays as the program draws it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace efield {

// The most lines a strip holds, and the height of one in pixels (8 × 8 glyphs).
constexpr int mostStripLines = 24;
constexpr int stripLineHeight = 10;

// A strip's lines and its picture in palette indices.
struct PanelStrip {
  std::vector<std::string> text;     // the panel's text, UTF-8, a line each
  std::string status;                // the keys, the name being typed or where a file went
  std::vector<std::string> answer;   // the last answer: a summary, then "+ why" or "- why" a line
  int answerLines = 0;               // the lines kept for the answer below its summary
  int height = 0;                    // in pixels
  uint8_t pixels[mostStripLines * stripLineHeight + 4][screenWidth] = {};
};

// Make strip the strip of a panel with text (lines) and answerLines, its height fixed from them.
void startPanelStrip(PanelStrip& strip, const std::string& text, int answerLines);
// Draw the strip's lines into its pixels.
void drawPanelStrip(PanelStrip& strip);

}  // namespace efield
