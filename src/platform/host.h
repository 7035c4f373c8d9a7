#pragma once
// The seam to the outside world. The program calls these operations; a host (the
// window, or the headless script player) provides them.
//
// Polls a host may let pass: between two events the answers of the program's polls stay
// the same, so a busy program that knows it will not look at anything else may count its
// polls instead of making them. The host says how many polls from now hand it nothing
// (quiet); the program then makes that many or fewer at once with passPolls, which gives
// the host one turn for them all, about every millisecond of its work.
#include <string>

// The probe's line for a pixel of the screen, "" where there is nothing to show: a host
// shows it beside the screen while the pointer moves.
using DescribePoint = std::string (*)(int x, int y);

// A lesson's task as a host shows and offers it beside the screen: its text, the Check of
// the state now and the session handed in. Null functions: no task.
struct TaskPanel {
  std::string (*text)() = nullptr;                         // the task's text, a line each
  std::string (*check)() = nullptr;                        // a summary line, then "+ why" or "- why" per check
  std::string (*handIn)(const std::string& name) = nullptr;  // the session as a file to hand in
  int checks = 0;                                          // how many checks the task has
  const char* keys = "";      // what the keys of Check and Hand in are, in the program's language
  const char* askName = "";   // the question for the student's name
  const char* handedIn = "";  // a format with %s for where the session handed in went
};

// One host's implementation of the seam.
struct Host {
  void (*poll)();             // feed new input, present a frame when one is due; cheap
  void (*idle)();             // present, then sleep until input arrives or a frame is due
  void (*frame)();            // present and wait for the next frame (about 60 Hz)
  void (*end)(int status);    // end the program with this status; never returns
  long (*quiet)() = nullptr;  // polls from now that hand the program nothing; null: none (every poll is made)
  void (*pass)(long polls) = nullptr;  // that many polls made at once, and the host's one turn for them
};

// Make host the one the program talks to.
void installHost(const Host& host);
// The host the program talks to now (a benchmark puts it back after running on another).
const Host& installedHost();
// Called by every mouse query and key test.
void pollHost();
// The polls from now that hand the program nothing as far as the host knows (0: make the next one).
long quietPolls();
// Count polls polls (no more than quietPolls() said) as made, giving the host one turn for them.
void passPolls(long polls);
// Called by loops that only wait for a click and by a key read that finds no key.
void idleHost();
// Called by the retrace wait.
void waitFrame();
// End the program with the given exit status.
[[noreturn]] void endProgram(int status);
