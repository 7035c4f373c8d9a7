/*
 * Keeps a shown flag per view and one installed drawing function, which is called on a rendered
 * frame only when there is something to add.
 */
#include "platform/views.h"

#include "platform/hand.h"

namespace efield {

namespace {

// The views shown and who draws them.
struct Views {
  bool shown[viewCount] = {};   // by View
  DrawViews draw = nullptr;     // the program's drawing of them, or none
};
Views views;

}  // namespace

bool viewShown(View view) { return views.shown[int(view)]; }

void showView(View view, bool shown) { views.shown[int(view)] = shown; }

bool anyViewShown() {
  for (bool shown : views.shown)
    if (shown) return true;
  return false;
}

std::string joinViewNames(std::string_view between, std::string_view beforeLast) {
  std::string names;
  // With ", " and " or " the four rows give "arrows, map, zeros or lines".
  for (int v = 0; v < viewCount; ++v)
    names += std::string(v == 0 ? "" : v + 1 == viewCount ? beforeLast : between) + std::string(viewRows[v].name);
  return names;
}

bool parseViewName(std::string_view name, View& view) {
  for (const ViewRow& row : viewRows)
    if (name == row.name) {
      view = row.view;
      return true;
    }
  // No row matched, so view keeps the caller's value.
  return false;
}

// resetMachine clears the shown flags but leaves this pointer installed.
void installViewDrawing(DrawViews draw) { views.draw = draw; }

void drawShownViews(Frame& frame) {
  // A held charge needs drawing even with every view off.
  if (views.draw && (anyViewShown() || heldCharge().index >= 0)) views.draw(frame);
}

}  // namespace efield
