// The help dialog: a box that asks for the task text or the instructions, then that page
// until its OK.
#include "ui/help.h"

#include <vector>

#include "model/state.h"
#include "model/texts.h"
#include "ui/panel.h"

namespace efield {

namespace {

// The panels of the two pages, in the order of choiceButtons: the task page first, then
// the help page.
constexpr Rect pagePanels[] = {taskPageBox, helpPageBox};

// The task page's lines, as the program's own assignment stands on it: from (100, 135) one
// every 15 pixels, of at most 55 characters of the 8-pixel font inside the panel.
constexpr int taskLeft = 100, taskTop = 135, taskLineStep = 15;
constexpr size_t taskColumns = 55, taskRows = 14;

// The characters of UTF-8 text (its bytes that begin one).
size_t countCharacters(std::string_view text) {
  size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// The first bytes of text that hold count characters.
std::string_view firstCharacters(std::string_view text, size_t count) {
  size_t at = 0;
  for (size_t n = 0; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && n++ == count) break;
  }
  return text.substr(0, at);
}

}  // namespace

std::vector<std::string> flowTaskPage(std::span<const std::string> text) {
  std::vector<std::string> lines;
  std::string line;
  const auto endLine = [&] {
    lines.push_back(line);
    line.clear();
  };
  for (const std::string& written : text) {
    if (written.find_first_not_of(' ') == std::string::npos) {  // a paragraph ends
      if (!line.empty()) endLine();
      if (!lines.empty() && !lines.back().empty()) endLine();
      continue;
    }
    for (size_t at = written.find_first_not_of(' '); at != std::string::npos; at = written.find_first_not_of(' ', at)) {
      const size_t end = std::min(written.find(' ', at), written.size());
      std::string_view word = std::string_view(written).substr(at, end - at);
      at = end;
      if (!line.empty() && countCharacters(line) + 1 + countCharacters(word) > taskColumns) endLine();
      if (!line.empty()) line += ' ';
      // A word longer than a line is broken where the line ends.
      while (countCharacters(line) + countCharacters(word) > taskColumns) {
        const std::string_view part = firstCharacters(word, taskColumns - countCharacters(line));
        line += part;
        word.remove_prefix(part.size());
        endLine();
      }
      line += word;
    }
  }
  if (!line.empty()) endLine();
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (lines.size() > taskRows) {
    lines.resize(taskRows);
    lines.back() = std::string(firstCharacters(lines.back(), taskColumns - 3)) + "...";
  }
  return lines;
}

void runHelpDialog(std::span<const std::string> lessonTask) {
  const HelpTexts& t = texts().help;
  const PlacedText choiceLabels[] = {t.taskButton[0], t.taskButton[1], t.helpButton};
  const int page = runDialog(DialogLayout{helpChoiceBox, t.choiceQuestion, choiceButtons, choiceLabels});
  if (page == 0 && !lessonTask.empty()) {
    std::vector<PlacedText> lines;
    for (size_t i = 0; i < lessonTask.size(); ++i)
      lines.push_back(PlacedText{taskLeft, taskTop + taskLineStep * int(i), lessonTask[i].c_str()});
    runDialog(DialogLayout{taskPageBox, lines, pageOkButton, {&t.ok, 1}});
    return;
  }
  runDialog(DialogLayout{pagePanels[page], page == 0 ? t.taskPage : t.helpPage, pageOkButton, {&t.ok, 1}});
}

}  // namespace efield
