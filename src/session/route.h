#pragma once
// The one route of input from a backend to the program. The route is the host the program's
// polls and waits reach; behind it a backend (headless, the window or the page)
// takes the outside world's events and queues them here. The program gets one event per
// input poll or wait: the start script's events first, at the times the script gives,
// then the user's, in their order; the user's first key or click ends the script. Every
// host follows this one rule, so a session goes the same in each of them, and its
// recording plays back the same. Listeners (the recorder) hear every poll, every wait and
// every event delivered.
//
// The route knows at which poll the start script's next event falls, and that no user's
// event reaches the program before the backend has had a turn to queue one: the polls up
// to then hand the program nothing, and a busy program may count them at once
// (platform/host.h) once it has looked at what the last poll handed it.
#include <string>

#include "platform/display.h"
#include "session/input.h"
#include "session/script.h"

namespace efield {

// What a backend supplies behind the route.
struct Backend {
  void (*poll)(long polls);       // polls polls made (1, or more counted at once); cheap: now and then take
                                  // the outside's events, present a frame that is due
  void (*idle)(bool sleep);       // present a changed picture whose frame is due, take the outside's events;
                                  // with sleep, first sleep until an event arrives or a frame is due
  void (*frame)();                // present and wait for the next frame (about 60 Hz)
  void (*end)(int status);        // end the program with this status; never returns
  PictureWriter savePicture;      // how a script's snaps are written
  void (*scriptEnded)();          // the start script is used up at a wait; null: the user takes over
  long (*quiet)() = nullptr;      // polls it lets be counted at once before its next turn (0: it must see
                                  // every poll, as a pace does); null: any number
};

// Make the route the program's host, over backend, playing script first (null: none).
void startInputRoute(const Backend& backend, const Script* script);
// Queue an event of the user's; the program gets it at a poll or wait after those queued
// before. While the start script plays, the user's event ends the playback at once (one
// line on stderr says from which line the rest of the script is dropped), so that the
// user's keys and clicks reach the program as in any session, even in a run that the
// script would never stop.
void queueInput(const InputEvent& event);
// Whether an event of the user's waits to be handed to the program at the next poll (a
// backend's pace holds the program no longer then).
bool inputWaiting();
// Why the start script has not been played through: "the program ended at line N; lines
// M… were not played" while its playback goes on with lines left, else "" (played through,
// or given way to the user).
std::string describeUnplayedLines();
// The playback of the start script as far as it has come.
const ScriptPlayer& scriptPlayback();
// Input polls since the start script last handed the program an event.
long pollsSinceDelivery();
// Polls from now that hand the program nothing: before the script's next event, none once
// the last poll handed over an event, none while a user's event waits; no more than the
// backend lets be counted at once.
long quietRoutePolls();
// Hand event to the keyboard buffer and the mouse driver now, and tell the listeners.
void deliverInput(const InputEvent& event);
// Let listener hear the input from now on (up to four listen at once; more are not heard).
void addInputListener(const InputListener& listener);
// Stop listener from hearing the input.
void removeInputListener(const InputListener& listener);

}  // namespace efield
