// The program as a web page: the page backend with the page's start script, then the program in
// the page's language, recorded from its start when the page asks for it.
#include <cmath>
#include <cstdio>
#include <string>

#include "app/mainloop.h"
#include "app/instruments.h"
#include "app/probe.h"
#include "app/svgpicture.h"
#include "backends/page.h"
#include "lesson/desk.h"
#include "model/state.h"
#include "model/texts.h"
#include "session/recorder.h"
#include "session/route.h"

using namespace efield;

namespace {

ChargeTable chargesBefore;  // the charges before the command the observer watches

void noteCharges(WatchedCommand, int) { chargesBefore = program.charges; }

// The typed value of a charge.
int typedValue(const Charge& charge) { return static_cast<int>(std::lround(charge.q * 10)); }

// Tell the page what an edit of the charges did: the charge moved (its value and where to),
// its new value, or that one was removed.
void tellEdit(const ChargeTable& charges) {
  if (charges.chargeCount < chargesBefore.chargeCount) return tellOnPage("chargeRemoved", charges.chargeCount, 0, 0);
  for (int k = 1; k <= charges.chargeCount; ++k) {
    const Charge &now = charges.slots[k], &before = chargesBefore.slots[k];
    if (now.x != before.x || now.y != before.y) return tellOnPage("moved", typedValue(now), now.x, now.y);
    if (now.q != before.q) return tellOnPage("valued", typedValue(now), now.x, now.y);
  }
}

// Tell the page what a command did: the charge placed (its value and where) or taken away,
// the lines drawn, a charge moved, valued or removed, a change undone or redone.
void tellWhatWasDone(WatchedCommand command, int typedPotential) {
  const ChargeTable& charges = program.charges;
  switch (command) {
    case WatchedCommand::chargeEdit:
      tellEdit(charges);
      break;
    case WatchedCommand::undo:
    case WatchedCommand::redo:
      if (!sameCharges(charges, chargesBefore))
        tellOnPage(command == WatchedCommand::undo ? "undone" : "redone", charges.chargeCount, 0, 0);
      break;
    case WatchedCommand::placement:
      if (charges.chargeCount > chargesBefore.chargeCount) {
        const Charge& placed = charges.slots[charges.chargeCount];
        tellOnPage("charge", typedValue(placed), placed.x, placed.y);
      } else {
        tellOnPage("removed", charges.chargeCount, 0, 0);  // a 0 typed takes the new charge away
      }
      break;
    case WatchedCommand::fieldLineRun:
      tellOnPage("fieldLines", charges.chargeCount, 0, 0);
      break;
    case WatchedCommand::equipotentialRun:
      tellOnPage("equipotential", typedPotential, 0, 0);
      break;
  }
}

}  // namespace

int main() {
  observeCommands(CommandObserver{noteCharges, tellWhatWasDone});
  // The page names only languages the program has; any other name leaves it Russian.
  parseLanguage(pageLanguage(), program.language);
  const Script* start = loadPageScript();
  // The task and the lesson's charges are the lesson's, also when the start script goes on
  // from it (Continue).
  const Script* lesson = loadPageLesson(start);
  // The panels beside the screen, in their order.
  static const Panel panels[] = {probePanel, instrumentPanel, lesson ? openTaskDesk(*lesson) : Panel{}};
  startPageBackend(panels, drawSvgPicture, pointerStep, start);
  const std::string recording = pageRecordingPath();
  std::string error;
  if (!recording.empty() && !openRecording(recording, true, error)) std::fprintf(stderr, "efield: %s\n", error.c_str());
  // A lesson with a task keeps its session, to be handed in, also when Record is off.
  startRecording(taskDeskOpen());
  recordLessonTask();
  runProgram();
}
