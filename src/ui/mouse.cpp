// The mouse layer over the mouse driver. Every operation first asks whether a driver is
// there, afresh each time, and does nothing at all when none answers.
#include "ui/mouse.h"

#include "model/state.h"
#include "platform/host.h"
#include "platform/mousedriver.h"

namespace efield {

namespace {

// Driver function numbers.
constexpr uint16_t showCursorFunction = 1;
constexpr uint16_t hideCursorFunction = 2;
constexpr uint16_t statusFunction = 3;
constexpr uint16_t pressReportFunction = 5;
constexpr uint16_t releaseReportFunction = 6;

// BX before the status call; a driver replaces it with the button bits (0 to 7).
constexpr uint16_t unanswered = 0xFFFF;

// Call driver function `function` with BX = bx and hand back the registers it returns.
MouseRegisters callDriver(uint16_t function, uint16_t bx) {
  MouseRegisters regs;
  regs.ax = function;
  regs.bx = bx;
  callMouseDriver(regs);
  return regs;
}

// Press or release report of button into report. Polling the host first keeps the window
// alive and lets a script deliver its events: this is the program's input poll.
void queryButton(uint16_t function, int button, ButtonReport& report) {
  pollHost();
  if (!mousePresent()) return;
  const MouseRegisters regs = callDriver(function, static_cast<uint16_t>(button));
  report.count = static_cast<int16_t>(regs.bx);
  report.x = static_cast<int16_t>(regs.cx);
  report.y = static_cast<int16_t>(regs.dx);
}

}  // namespace

bool mousePresent() {
  // An interrupt vector of 0:0 means no handler at all; a handler that returns without
  // touching the registers leaves BX as it was.
  if (!mouseDriver.vectorSet) return false;
  return callDriver(statusFunction, unanswered).bx != unanswered;
}

void showMouse() {
  if (!mousePresent() || program.cursorShown) return;
  callDriver(showCursorFunction, 0);
  program.cursorShown = true;
}

void hideMouse() {
  if (!mousePresent() || !program.cursorShown) return;
  callDriver(hideCursorFunction, 0);
  program.cursorShown = false;
}

void queryButtonPress(int button, ButtonReport& report) { queryButton(pressReportFunction, button, report); }

void queryButtonRelease(int button, ButtonReport& report) { queryButton(releaseReportFunction, button, report); }

void offerClicks(std::initializer_list<std::span<const Rect>> areas, std::string_view words) {
  ClickArea offered[ClickTargets::most];
  int count = 0;
  for (std::span<const Rect> list : areas) {
    for (const Rect& r : list) {
      if (count < ClickTargets::most) offered[count++] = ClickArea{r.x1, r.y1, r.x2, r.y2};
    }
  }
  offerClickAreas(offered, count, words);
}

}  // namespace efield
