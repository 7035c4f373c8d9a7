#include "backends/fullscreen.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace efield {

namespace {

// The window's place before it covered a display without a window manager.
struct CoveredDisplay {
  bool covering = false;    // the window covers the display now
  SDL_Rect windowed{};      // its position and size before
};
CoveredDisplay covered;

// Whether window is on an X server on which no window manager runs: a window manager
// that follows the desktop conventions names its own window on the root window.
bool onBareXServer(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return true;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  const bool read = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                       &format, &count, &left, &data) == Success;
  if (data) XFree(data);
  return !(read && type == XA_WINDOW && count == 1);
}

// Cover the display the window is on with it, or put it back where it was.
void toggleCover(SDL_Window* window) {
  if (covered.covering) {
    SDL_SetWindowPosition(window, covered.windowed.x, covered.windowed.y);
    SDL_SetWindowSize(window, covered.windowed.w, covered.windowed.h);
    covered.covering = false;
    return;
  }
  SDL_Rect bounds{};
  if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0) return;
  SDL_GetWindowPosition(window, &covered.windowed.x, &covered.windowed.y);
  SDL_GetWindowSize(window, &covered.windowed.w, &covered.windowed.h);
  SDL_SetWindowPosition(window, bounds.x, bounds.y);
  SDL_SetWindowSize(window, bounds.w, bounds.h);
  covered.covering = true;
}

}  // namespace

void toggleWindowFullscreen(SDL_Window* window) {
  if (covered.covering || onBareXServer(window)) {
    toggleCover(window);
    return;
  }
  const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN;
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace efield
