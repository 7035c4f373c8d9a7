#pragma once
// The student's side of a lesson with a task: the task's text beside the screen, the Check
// of the state the student has made, and the session handed in: a panel beside the screen
// (platform/panels.h) that the program's main passes the backend.
#include <string>

#include "model/charges.h"
#include "platform/panels.h"
#include "session/script.h"

namespace efield {

// Open the desk for lesson, the start script: the task's panel, a strip with the task's
// text whose requests are the Check (F8) and the hand-in (Shift+F8); a panel without text
// (which shows nothing) when the lesson sets no task. The help's task page shows the
// lesson's task text. Lesson stays in use while the program runs; the program's language
// is chosen before.
Panel openTaskDesk(const Script& lesson);
// Whether the desk is open: a lesson with a task is played.
bool taskDeskOpen();
// Write the lesson's task at the start of the recording just started (with its text kept
// for handing in), so that the recording is a lesson with the same task.
void recordLessonTask();
// The submission of a session: the recording so far with a `student` line after its header.
std::string writeSubmission(const std::string& recording, const std::string& name);

}  // namespace efield
