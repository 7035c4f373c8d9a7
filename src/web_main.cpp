// The program as a web page: the web host with the page's start script, then the program in
// the page's language, recorded from its start when the page asks for it.
#include <cstdio>
#include <string>

#include "app/mainloop.h"
#include "app/probe.h"
#include "app/svgpicture.h"
#include "hosts/web_host.h"
#include "lesson/desk.h"
#include "model/state.h"
#include "model/texts.h"
#include "session/recorder.h"
#include "session/route.h"

int main() {
  startWebHost(describePoint, drawSvgPicture);
  // The page names only languages the program has; any other name leaves it Russian.
  parseLanguage(pageLanguage(), program.language);
  if (const Script* lesson = scriptPlayback().script) offerTaskPanel(openTaskDesk(*lesson));
  const std::string recording = pageRecordingPath();
  std::string error;
  if (!recording.empty() && !openRecording(recording, true, error)) std::fprintf(stderr, "efield: %s\n", error.c_str());
  // A lesson with a task keeps its session, to be handed in, also when Record is off.
  startRecording(taskDeskOpen());
  recordLessonTask();
  runProgram();
}
