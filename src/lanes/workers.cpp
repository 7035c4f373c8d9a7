#include "lanes/workers.h"

#include <deque>
#include <system_error>
#include <thread>
#include <utility>

namespace efield {

namespace {

// The threads of the process and the work handed to them.
struct Pool {
  std::mutex mutex;                          // guards everything below
  std::condition_variable wake;              // work has been handed out
  std::deque<std::function<void()>> tasks;   // work not taken yet, oldest first
  int waiting = 0;                           // threads asleep, or started and not yet asleep

  // A thread of the pool: the oldest task, or sleep until there is one.
  void serve() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      while (tasks.empty()) wake.wait(lock);
      std::function<void()> task = std::move(tasks.front());
      tasks.pop_front();
      --waiting;
      lock.unlock();
      task();
      lock.lock();
      ++waiting;
    }
  }

  // Hand out count tasks made by makeTask, starting threads where too few wait; how many
  // were handed out.
  int handOut(int count, const std::function<std::function<void()>()>& makeTask) {
    std::lock_guard<std::mutex> lock(mutex);
    int handed = 0;
    for (; handed < count; ++handed) {
      if (waiting <= static_cast<int>(tasks.size())) {
        try {
          std::thread([this] { serve(); }).detach();
        } catch (const std::system_error&) {
          break;
        }
        ++waiting;
      }
      tasks.push_back(makeTask());
    }
    for (int k = 0; k < handed; ++k) wake.notify_one();
    return handed;
  }
};

// The one pool, never destroyed: its threads sleep in it to the end of the process.
Pool& pool() {
  static Pool* const threads = new Pool;
  return *threads;
}

}  // namespace

WorkerCrew::~WorkerCrew() { waitForAll(); }

int WorkerCrew::lend(int count, const std::function<void()>& work) {
  if (count <= 0) return 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    working_ += count;
  }
  // The worker tells the crew it is back under the crew's mutex, so that the crew, which
  // may end as soon as waitForAll sees the count fall to 0, is not touched afterwards.
  const int handed = pool().handOut(count, [this, &work] {
    return [this, work] {
      work();
      std::lock_guard<std::mutex> lock(mutex_);
      --working_;
      back_.notify_all();
    };
  });
  if (handed < count) {
    std::lock_guard<std::mutex> lock(mutex_);
    working_ -= count - handed;
  }
  lent_ += handed;
  return handed;
}

void WorkerCrew::waitForAll() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (working_ > 0) back_.wait(lock);
}

}  // namespace efield
