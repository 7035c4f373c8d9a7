#pragma once
#include <span>
#include <string>
#include <vector>

namespace efield {

// The help dialog: a choice between the task text and the instructions, then that page.

// Ask which page to show, show it until its OK is clicked. The task page shows lessonTask,
// the lines of a lesson's task, when there are any, else the program's own assignment.
void runHelpDialog(std::span<const std::string> lessonTask);
// The lines of text (paragraphs parted by an empty line) flowed into the lines of the task
// page: at most its columns each, broken between words, at most its lines, the last of them
// ending in "..." when the text goes on.
std::vector<std::string> flowTaskPage(std::span<const std::string> text);

}  // namespace efield
