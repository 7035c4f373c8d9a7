// The program as a web page: the web host with the page's start script, then the program in
// the page's language, recorded from its start when the page asks for it.
#include <cstdio>
#include <string>

#include "app/mainloop.h"
#include "app/probe.h"
#include "app/svgpicture.h"
#include "hosts/web_host.h"
#include "model/state.h"
#include "model/texts.h"
#include "session/recorder.h"

int main() {
  startWebHost(describePoint, drawSvgPicture);
  // The page names only languages the program has; any other name leaves it Russian.
  parseLanguage(pageLanguage(), program.language);
  const std::string recording = pageRecordingPath();
  std::string error;
  if (!recording.empty()) {
    if (openRecording(recording, true, error)) {
      startRecording();
    } else {
      std::fprintf(stderr, "efield: %s\n", error.c_str());
    }
  }
  runProgram();
}
