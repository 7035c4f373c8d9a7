#pragma once
// The page backend: the screen on the page's <canvas>, keys and mouse from the page, the
// panels beside the screen under it. Built only for the browser, where the program's
// blocking loops yield to the page's event loop.
#include <string>

#include "backends/pointerkeys.h"
#include "platform/display.h"
#include "platform/panels.h"
#include "session/script.h"

namespace efield {

// The start script the page found (a lesson, a session from a link), or null: none, or
// one with a bad line, which is left out and the page told.
const Script* loadPageScript();
// The lesson that script (the start script) continues: the page's lesson when script is a
// session going on from it (Continue), else script itself.
const Script* loadPageLesson(const Script* script);
// Start the input route over the page, playing script first (null: none), then the user
// takes over; with the panels it shows under the canvas (they stay while the program
// runs), the SVG picture of the screen its "SVG" link and the snaps to .svg files offer,
// and the step of the keyboard's pointer with Shift.
void startPageBackend(Panels panels, DrawVectorPicture svg, PointerStep pointerStep, const Script* script);
// Where the page wants the session recorded, "" for nowhere.
std::string pageRecordingPath();
// The name of the language the page speaks ("ru", "en"), as its address chose it.
std::string pageLanguage();
// Tell the page what the program did, for it to say to a screen reader: what names the
// event ("charge", "removed", "fieldLines", "equipotential"), a to c are its numbers.
void tellOnPage(const char* what, int a, int b, int c);

}  // namespace efield
