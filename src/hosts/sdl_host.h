#pragma once
// The window host: a resizable SDL window showing the screen, with the mouse and keyboard.
#include <span>
#include <string>

#include "platform/display.h"
#include "platform/host.h"
#include "session/script.h"

// How the window opens.
struct WindowOptions {
  int scale = 0;                  // 1–8; 0: the largest that fits the display
  bool fullscreen = false;        // start in full screen
  const Script* script = nullptr; // played first, then the user takes over; may be null
  std::string shots;              // the folder for pictures; "": the user's pictures folder
  double pace = 0;                // tracer steps a second; 0: as fast as the machine goes
  DescribePoint describe = nullptr; // the probe shown in the title bar; may be null
  DrawVectorPicture svg = nullptr;  // the screen as SVG, for Shift+F12 and snaps to .svg; may be null
  std::span<const std::span<const unsigned char>> icons; // the window's icon in its sizes, smallest
                                                          // first: PNG files' bytes; may be empty
  TaskPanel task;                 // the lesson's task, shown in a strip under the screen; may be empty
};

// Frames the window has presented since it opened (the benchmarks count them).
long presentedFrames();
// Open the window and install the window host; false with a one-line error (no display).
bool startWindowHost(const WindowOptions& options, std::string& error);
