#pragma once
// The window backend: a resizable SDL window showing the screen and the panels beside it,
// with the mouse and keyboard.
#include <span>
#include <string>

#include "backends/pointerkeys.h"
#include "platform/display.h"
#include "platform/panels.h"
#include "session/script.h"

namespace efield {

// How the window opens.
struct WindowOptions {
  int scale = 0;                  // 1–8; 0: the largest that fits the display
  bool fullscreen = false;        // start in full screen
  const Script* script = nullptr; // played first, then the user takes over; may be null
  std::string shots;              // the folder for pictures; "": the user's pictures folder
  double pace = 0;                // tracer steps a second; 0: as fast as the machine goes
  Panels panels;                  // the panels beside the screen (they stay while the program runs)
  DrawVectorPicture svg = nullptr;  // the screen as SVG, for Shift+F12 and snaps to .svg; may be null
  std::span<const std::span<const unsigned char>> icons; // the window's icon in its sizes, smallest
                                                          // first: PNG files' bytes; may be empty
  bool pointerKeys = false;       // the arrow keys, Enter and Space work the pointer (F9 switches)
  PointerStep pointerStep = nullptr; // the pixels of a Shift step of that pointer; may be null
};

// Frames the window has presented since it opened (the benchmarks count them).
long presentedFrames();
// Open the window and start the input route over it; false with a one-line error (no display).
bool startWindowBackend(const WindowOptions& options, std::string& error);

}  // namespace efield
