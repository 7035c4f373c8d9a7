#pragma once
namespace efield {

// The host: the seam to the outside world. The program calls these operations and the host
// it runs on provides them. In the program that host is always the input route
// (session/route.h), and behind the route a backend (backends/: headless, the window, the
// page) takes the outside world's events; tests and benchmarks install hosts of their own.
//
// Polls a host may let pass: between two events the answers of the program's polls stay
// the same, so a busy program that knows it will not look at anything else may count its
// polls instead of making them. The host says how many polls from now hand it nothing
// (quiet); the program then makes that many or fewer at once with passPolls, which gives
// the host one turn for them all, about every millisecond of its work.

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

}  // namespace efield
