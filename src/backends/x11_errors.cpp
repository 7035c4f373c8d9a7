#include "backends/x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace efield {

namespace {

// The error handler that was in place before ours (the X library's own at the least).
XErrorHandler previousHandler = nullptr;

int handleXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previousHandler(display, error);
}

}  // namespace

void tolerateMessagesToClosedWindows() {
  if (previousHandler) return;
  previousHandler = XSetErrorHandler(handleXError);
}

}  // namespace efield
