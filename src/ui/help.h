#pragma once
namespace efield {

// The help dialog: a choice between the task text and the instructions, then that page.

// Ask which page to show, show it until its OK is clicked.
void runHelpDialog();

}  // namespace efield
