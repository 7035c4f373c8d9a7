#pragma once
// The views a user may turn on over the program's picture: field arrows, a potential map,
// the zero points of the field and its field lines traced live. They are never drawn into the surface: the picture a backend
// shows or writes (renderFrame) gets them on its way out, so that the program's own screen,
// which its tracers read back, stays exactly as it draws it.
//
// The views are one table, `viewRows`: a view is its row here (its name, its keys in the
// window and on the page, what the help says it shows) and its row of drawing in
// `viewDrawings` (app/views.cpp: how it is worked out, drawn into a frame and written as
// SVG). Everything that names the views derives from the rows: the script's `view` line and
// its messages, --view and --help, the window's and the page's keys and switches, the
// recorder; README.md's and the manual page's lists are held to them by a test.
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/display.h"

namespace efield {

// A view of the field, as the code names it; its value is the index of its row.
enum class View { arrows, map, zeros, lines };

// One view: how scripts, the command line and recordings call it, the key that shows it or
// takes it away (SDL's name of the key in the window, the browser's KeyboardEvent.code on
// the page), and what it shows, as --help and the documentation say.
struct ViewRow {
  View view;
  std::string_view name;       // "arrows"
  std::string_view windowKey;  // "F5"
  std::string_view pageKey;    // "F5"
  std::string_view shows;      // "the field's direction and strength"
};

// Every view, in the order of the enum (the page's switches and its bits follow it).
constexpr ViewRow viewRows[] = {
    {View::arrows, "arrows", "F5", "F5", "the field's direction and strength"},
    {View::map, "map", "F6", "F6", "the potential in colour, with its legend"},
    {View::zeros, "zeros", "F7", "F7", "where the field vanishes"},
    {View::lines, "lines", "F3", "F3", "the field lines traced live"},
};
constexpr int viewCount = int(std::size(viewRows));

// Whether every row stands at the place of its view and has all its words, so that a view
// is its index and a row left incomplete does not build.
constexpr bool viewRowsComplete() {
  for (int v = 0; v < viewCount; ++v) {
    const ViewRow& row = viewRows[v];
    if (row.view != View(v) || row.name.empty() || row.windowKey.empty() || row.pageKey.empty() || row.shows.empty())
      return false;
  }
  return true;
}
static_assert(viewRowsComplete(), "every row of viewRows stands at its View and names its view, keys and help");

// The row of view.
constexpr const ViewRow& rowOf(View view) { return viewRows[int(view)]; }
// The name of view in scripts and on the command line: "arrows".
constexpr std::string_view nameOfView(View view) { return rowOf(view).name; }
// The names of every view, between each two of them between, and beforeLast before the
// last one: "arrows, map or zeros" with ", " and " or ".
std::string joinViewNames(std::string_view between, std::string_view beforeLast);
// The view called name; false if there is none.
bool parseViewName(std::string_view name, View& view);

// Who draws the views that are shown into a frame of the graphics screen (the program).
using DrawViews = void (*)(Frame& frame);

// Whether view is shown.
bool viewShown(View view);
// Show view or take it away.
void showView(View view, bool shown);
// Whether any view is shown.
bool anyViewShown();
// Let draw add the shown views to every frame rendered from now on (null: none).
void installViewDrawing(DrawViews draw);
// Add the shown views to frame, a copy of the graphics surface, and the work area as the
// hand has it while a charge is held (platform/hand.h).
void drawShownViews(Frame& frame);

}  // namespace efield
