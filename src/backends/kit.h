#pragma once
// The kit of the backends that show the screen (the window, the page): what they do alike
// behind the input route, so that each keeps only what its platform does its own way. The
// headless backend (backends/headless.cpp) shows nothing and needs none of it; a new backend
// starts from a copy of that one and takes from here what it shows.
#include <string>

#include "platform/display.h"
#include "platform/hand.h"
#include "platform/pace.h"
#include "platform/panels.h"
#include "platform/views.h"
#include "session/input.h"

namespace efield {

// The two frames of a backend's picture: the one rendered last and the one on screen, and
// the rows in which they differ. Nothing is on screen at first, so the first frame differs.
struct FramePair {
  Frame frames[2];
  Frame* latest = &frames[0];    // the frame rendered last
  Frame* onScreen = &frames[1];  // the frame the backend shows
  int changedTop = 0;            // the first row of latest that differs from onScreen
  int changedBottom = -1;        // the last such row; above changedTop when none differs
  FramePair() { onScreen->height = 0; }
  FramePair(const FramePair&) = delete;
  FramePair& operator=(const FramePair&) = delete;
};

// Render the screen into pair.latest and find the rows that differ from what is on screen;
// whether any does.
bool renderChangedRows(FramePair& pair);
// The frame rendered last is on screen now.
void swapFrames(FramePair& pair);

// Hold the program at pace (a backend's poll): until the time of its poll's step has come,
// or until input for the program waits, call wait with the clock time now and the time due
// (ms): the backend presents what is due and sleeps in its event wait. nowMs reads the clock.
void holdAtPace(Pace& pace, double (*nowMs)(), void (*wait)(double nowMs, double dueMs));
// Set the backend's pace and let every event handed to the program but a press release it
// (the key or the click that ends a run is answered at once, whatever the pace).
void startPace(Pace& pace, double stepsPerSecond);
// Polls the backend of that pace lets be counted at once (its Backend::quiet): none while
// the pace holds the program at every poll, else any number.
long pollsUnheld();

// Whether the backend's own pointer should show over the picture: exactly while the
// program's cursor shows. True when that differs from shown, which then follows it.
bool followCursor(bool& shown);

// Queue a press or a release of the driver's button (0 left, 1 right, 2 middle) at (x, y).
void queueButton(InputKind kind, int x, int y, int button);
// Queue a view shown or taken away, so that the recording keeps it and a playback shows it
// at the same moment.
void queueViewToggle(View view, bool shown);

// Queue the "Move charges" switch turned on or off, and an edit of the charges (Ctrl+Z, a
// page's button), so that the recording keeps them.
void queueMovingSwitch(bool moving);
void queueChargeEdit(const ChargeEdit& edit);
// The hand on the charges, for a backend's left button and pointer. A press on a charge the
// main loop offers, while "Move charges" is on, takes it into the hand instead of going to
// the program (true); the pointer's moves carry it (grid: Shift is held); the release puts
// it down as a move, or, when the pointer has hardly moved, asks its value anew (true).
bool takeHandPress(int x, int y);
void takeHandMotion(int x, int y, bool grid);
bool takeHandRelease(int x, int y, bool grid);
// Del with the pointer at (x, y): the charge there is removed, when "Move charges" is on
// and one is offered there (true); else the key goes to the program.
bool removeChargeAt(int x, int y);

// The text of the panels in place for the pixel (x, y), those that show something one
// after the other with between; "" when none does.
std::string panelText(Panels panels, PanelPlace place, int x, int y, const char* between);
// Whether a panel that shows something hands the session in (a named request): then the
// recording is kept for it.
bool panelsHandIn(Panels panels);

}  // namespace efield
