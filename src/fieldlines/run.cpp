// The field-line run: draws the lines of the placed charges step by step under the Stop
// button, polling the mouse and the keyboard after every step. Once a step's two polls
// have handed the run nothing (no Stop, no key), the steps that draw nothing up to the poll
// before the host's next event are passed at once with their polls counted
// (platform/host.h): the same polls, the same answers, and the picture unchanged.
#include "fieldlines/run.h"

#include "fieldlines/tracing.h"
#include "model/state.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/pace.h"
#include "ui/mouse.h"
#include "ui/screen.h"

namespace efield {

namespace {

// Whether the left button was released exactly once since the last query, on the Stop area.
bool stopClicked() {
  ButtonReport report;
  queryButtonRelease(0, report);
  return report.count == 1 && hitsRect(stopArea, report.x, report.y);
}

}  // namespace

ChargeTable chargesToTrace(const ChargeTable& charges) {
  ChargeTable traced = charges;
  int negative = 0;
  for (int i = 1; i <= traced.chargeCount; ++i) negative += traced.slots[i].q < 0;
  if (negative == traced.chargeCount)
    for (int i = 1; i <= traced.chargeCount; ++i) traced.slots[i].q = -traced.slots[i].q;
  return traced;
}

bool oppositePair(const ChargeTable& charges) {
  if (charges.chargeCount != 2) return false;
  double first = charges.slots[1].q, second = charges.slots[2].q;
  return (first < 0 && second > 0) || (first > 0 && second < 0);
}

bool runFieldLines() { return runFieldLinesWith(fastestStepping(program.threads)); }

bool runFieldLinesWith(const Stepping& stepping, int* threads) {
  // With only negative charges every line would run into its own charge before it is ever
  // drawn; their magnitudes give the same lines. The lines are traced for a copy, so that
  // the charges stay as they are for whoever looks at them during the run (the probe).
  const ChargeTable traced = chargesToTrace(program.charges);
  showStopButton();
  FieldLineRun run = startRun(traced, fieldLineLimitPx(program.settings), stepping);
  setcolor(program.settings.fieldLineColor);
  if (oppositePair(traced)) {
    const Charge& first = traced.slots[1];
    const Charge& second = traced.slots[2];
    line(first.x, first.y, second.x, second.y);
  }
  bool finished = false, stopped = false;
  while (!finished) {
    Segment segment;
    if (run.traceStep(segment)) line(segment.fromX, segment.fromY, segment.toX, segment.toY);
    finished = run.done();
    // The mouse is queried on every pass, the last one included, so that a click on Stop is
    // used up here and not taken by the main loop for a click on Exit. A waiting key is
    // only looked at: it stays for the next prompt. Both are asked on every pass (each is
    // a poll). A Stop or a key on the last step ends a run that was done anyway.
    const bool stopClick = stopClicked();
    const bool key = keyPressed();
    if (stopClick || key) {
      stopped = !finished;
      finished = true;
    }
    for (long quiet; !finished && (quiet = quietPolls() / pollsPerStep) > 0;) {
      const long passed = run.passUndrawnSteps(quiet);
      if (passed == 0) break;
      passPolls(passed * pollsPerStep);
    }
  }
  if (threads) *threads = 1 + run.workers();
  return !stopped;
}

}  // namespace efield
