#pragma once
// The views a user may turn on over the program's picture: field arrows, a potential map,
// the zero points of the field and its field lines traced live. They are never drawn into the surface: the picture a backend
// shows or writes (renderFrame) gets them on its way out, so that the program's own screen,
// which its tracers read back, stays exactly as it draws it.
#include <string_view>

#include "platform/display.h"

namespace efield {

// A view of the field.
enum class View { arrows, map, zeros, lines };
constexpr int viewCount = 4;

// Who draws the views that are shown into a frame of the graphics screen (the program).
using DrawViews = void (*)(Frame& frame);

// Whether view is shown.
bool viewShown(View view);
// Show view or take it away.
void showView(View view, bool shown);
// Whether any view is shown.
bool anyViewShown();
// The name of view in scripts and on the command line: "arrows", "map", "zeros", "lines".
const char* nameOfView(View view);
// The view called name; false if there is none.
bool parseViewName(std::string_view name, View& view);
// Let draw add the shown views to every frame rendered from now on (null: none).
void installViewDrawing(DrawViews draw);
// Add the shown views to frame, a copy of the graphics surface, and the work area as the
// hand has it while a charge is held (platform/hand.h).
void drawShownViews(Frame& frame);

}  // namespace efield
