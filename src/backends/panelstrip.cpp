#include "backends/panelstrip.h"

#include <algorithm>
#include <cstring>

#include "platform/fonts.h"
#include "session/task.h"

namespace efield {

namespace {

constexpr uint8_t stripBackground = 0;  // black, as the bars beside the picture
constexpr uint8_t textColor = 7;        // light grey
constexpr uint8_t statusColor = 14;     // yellow
constexpr uint8_t passedColor = 10;     // light green
constexpr uint8_t failedColor = 12;     // light red

// The strip's characters in code page 866, which lacks φ and ±: the Cyrillic ф stands in
// for φ, as on the program's own screen, and +- for ±; a check's mark is √ or x.
std::string toStripText(std::string text) {
  const std::pair<const char*, const char*> stand[] = {{"φ", "ф"}, {"±", "+-"}, {"✓", "√"}, {"✗", "x"}};
  for (const auto& [from, to] : stand) {
    for (size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, std::strlen(from), to);
  }
  return toCp866(text);
}

// Draw text from pixel column 4 on strip line row, in color.
void drawLine(PanelStrip& strip, int row, const std::string& text, uint8_t color) {
  const std::string shown = toStripText(text);
  const int top = 2 + row * stripLineHeight + 1;
  for (size_t i = 0; i < shown.size() && 4 + 8 * int(i) + 8 <= screenWidth; ++i) {
    const uint8_t* glyph = font8x8[static_cast<uint8_t>(shown[i])];
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        if (glyph[y] & (0x80 >> x)) strip.pixels[top + y][4 + 8 * i + x] = color;
  }
}

}  // namespace

void startPanelStrip(PanelStrip& strip, const std::string& text, int answerLines) {
  strip.text = splitLines(text);
  // The answer takes one line each, under the status line and the summary.
  const int room = mostStripLines - 2;
  strip.answerLines = std::min(answerLines, room / 2);
  if (int(strip.text.size()) > room - strip.answerLines) strip.text.resize(size_t(room - strip.answerLines));
  strip.height = 4 + stripLineHeight * (int(strip.text.size()) + 2 + strip.answerLines);
}

void drawPanelStrip(PanelStrip& strip) {
  std::memset(strip.pixels, stripBackground, sizeof strip.pixels);
  int row = 0;
  for (const std::string& line : strip.text) drawLine(strip, row++, line, textColor);
  drawLine(strip, row++, strip.status, statusColor);
  for (size_t i = 0; i < strip.answer.size() && i <= size_t(strip.answerLines); ++i) {
    const std::string& line = strip.answer[i];
    const bool mark = i > 0 && line.size() > 1;
    const uint8_t color = !mark ? statusColor : line[0] == '+' ? passedColor : failedColor;
    drawLine(strip, row++, mark ? (line[0] == '+' ? "✓ " : "✗ ") + line.substr(2) : line, color);
  }
}

}  // namespace efield
