#pragma once
// The panels beside the screen: what a backend shows next to the program's picture from the
// program (the probe's line for the pixel under the pointer, a lesson's task), and what the
// user may ask of a panel there. The program's main passes the backend its list of panels;
// the window and the page show every panel in it in its place and answer its requests, a
// key in the window, a button on the page. A panel reads the program's state and touches
// none of it, so the program never sees it and a recording does not change.
#include <span>
#include <string>

namespace efield {

// Where a panel shows.
enum class PanelPlace {
  pointer,  // a line for the pixel under the pointer: in the window's title bar, under the page's canvas
  strip,    // lines under the screen: in a strip under the window's screen, under the page's canvas
};

// What the user may ask of a panel.
struct PanelRequest {
  const char* name = "";  // its name on the page ("check", "handIn")
  int scanCode = 0;       // its key in the window: a PC key's scan code (0x42 is F8)
  bool shift = false;     // with Shift
  bool named = false;     // it takes the user's name, asked the first time, and its answer is a file to save
  std::string (*answer)(const std::string& name) = nullptr;  // the answer: lines shown under the panel's, or the file
};

// One panel beside the screen. A panel without text shows nothing and takes no keys.
struct Panel {
  const char* name = "";  // who it is on the page ("probe", "task"); a name the page lacks gets a line of its own
  PanelPlace place = PanelPlace::pointer;
  std::string (*text)(int x, int y) = nullptr;  // what it shows now for the pixel (x, y) under the pointer ((-1, -1):
                                                // none), a line each; "" for nothing
  std::span<const PanelRequest> requests = {};  // what it answers
  int answerLines = 0;       // a strip: the lines kept for an answer under its summary line
  const char* keys = "";     // a strip: the line under the text, what the keys of its requests are
  const char* askName = "";  // the question for the user's name
  const char* savedTo = "";  // a format with %s for where a named request's file went
};

// The panels a backend shows, in order.
using Panels = std::span<const Panel>;

}  // namespace efield
