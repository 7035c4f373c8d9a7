#pragma once
// Worker threads shared by the runs that spread their lanes' work over threads. A thread is
// started the first time a run asks for more than are there, and afterwards it sleeps
// between runs (no CPU) until the next one asks, so that a run pays for waking threads,
// not for starting them. The threads are the process's own to the end: they are never
// joined, so a program that ends in the middle of a run ends as one without threads does.
#include <condition_variable>
#include <functional>
#include <mutex>

namespace efield {

// The workers lent to one run: each runs the run's work once and comes back; the run
// waits for all of them before its state goes.
class WorkerCrew {
 public:
  WorkerCrew() = default;
  // Waits for the workers still in work.
  ~WorkerCrew();
  WorkerCrew(const WorkerCrew&) = delete;
  WorkerCrew& operator=(const WorkerCrew&) = delete;

  // Lend count more workers, each to call (its copy of) work once; how many it got: fewer
  // when the system refuses a thread.
  int lend(int count, const std::function<void()>& work);
  // Wait until every worker lent has come back from its work.
  void waitForAll();
  // The workers lent so far.
  int lent() const { return lent_; }

 private:
  std::mutex mutex_;               // guards working_
  std::condition_variable back_;   // a worker has come back
  int working_ = 0;                // workers lent and not back yet
  int lent_ = 0;                   // workers lent in all
};

}  // namespace efield
