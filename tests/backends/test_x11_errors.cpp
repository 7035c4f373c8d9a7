// The X errors the window backend bears: the BadWindow answer to a message sent to a window
// that is gone is dropped; every other error reaches the handler that was there before,
// which by default ends the program.
#include "backends/x11_errors.h"

#include <gtest/gtest.h>

// After the test framework: the X headers define macros (None, Bool) that its names use.
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace efield {

namespace {

int errorsPassedOn = 0;

int countError(Display*, XErrorEvent*) {
  ++errorsPassedOn;
  return 0;
}

TEST(X11Errors, OnlyAMessageToAWindowThatIsGoneIsDropped) {
  const XErrorHandler before = XSetErrorHandler(countError);
  tolerateMessagesToClosedWindows();
  const XErrorHandler tolerant = XSetErrorHandler(before);  // ours, taken out again
  ASSERT_NE(tolerant, countError);
  struct Case {
    unsigned char error, request;
    int passedOn;
  } cases[] = {{BadWindow, X_SendEvent, 0},
               {BadWindow, X_GetWindowAttributes, 1},
               {BadMatch, X_SendEvent, 1},
               {BadAlloc, X_CreatePixmap, 1}};
  for (const Case& c : cases) {
    errorsPassedOn = 0;
    XErrorEvent event{};
    event.type = 0;
    event.error_code = c.error;
    event.request_code = c.request;
    tolerant(nullptr, &event);
    EXPECT_EQ(errorsPassedOn, c.passedOn) << "error " << int(c.error) << " of request " << int(c.request);
  }
}

}  // namespace

}  // namespace efield
