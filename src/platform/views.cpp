#include "platform/views.h"

#include "platform/hand.h"

namespace efield {

namespace {

constexpr const char* viewNames[viewCount] = {"arrows", "map", "zeros", "lines"};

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

const char* nameOfView(View view) { return viewNames[int(view)]; }

bool parseViewName(std::string_view name, View& view) {
  for (int v = 0; v < viewCount; ++v)
    if (name == viewNames[v]) {
      view = View(v);
      return true;
    }
  return false;
}

void installViewDrawing(DrawViews draw) { views.draw = draw; }

void drawShownViews(Frame& frame) {
  if (views.draw && (anyViewShown() || heldCharge().index >= 0)) views.draw(frame);
}

}  // namespace efield
