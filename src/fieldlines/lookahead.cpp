// Field lines traced ahead. A tracing takes up to a kernel's width of lines, the earliest
// that wait, and makes stepsPerTracing steps of each in the vector lanes. The worker
// threads do tracings of the lines after the one being drawn, one after another; the line
// being drawn is traced by the program's own thread, with the lines after it in the other
// lanes, whenever it has no steps ready (a worker that had it as a later line finishes its
// tracing first).
// The steps are kept until their line's turn comes, within a limit on the memory they
// hold: a line may be traced ahead only while it and the lines before it, from the one
// being drawn on, keep fewer steps than the limit; the program's own thread traces the
// line being drawn whenever it needs its steps.
//
// One mutex guards the lines, their counts and the pool of blocks; the steps themselves
// are written by one tracer outside it and read by the program's thread only once they
// are counted, under it.
#include "fieldlines/lookahead.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace {

constexpr int stepsPerTracing = 256;          // steps each lane makes per tracing, at most
constexpr int stepsPerPiece = 32;             // steps between a worker's looks at the line being drawn
constexpr size_t stepsPerBlock = 1024;        // steps of a block (32 kB), a whole number of pieces
constexpr size_t stepsAheadLimit = 1 << 20;   // steps kept ahead, at most (32 MB)

// Room for the steps of a line, taken from and given back to a pool.
struct StepBlock {
  LineStep steps[stepsPerBlock];
};

// One line: its steps traced so far, and where its tracing goes on.
struct TracedLine {
  std::vector<std::unique_ptr<StepBlock>> blocks;  // step k is in block k / stepsPerBlock
  size_t traced = 0;                               // steps traced and counted
  bool ended = false;                              // its last step is among them
  bool taken = false;                              // a tracing has it in a lane now
  double x = 0, y = 0;                             // its head after the last step traced
  HeadCycleWatch watch;                            // the search for a cycle of its heads, to there
};

// What one tracing works on.
struct LaneWork {
  int lines[widestKernel];       // the lines in the lanes
  int count = 0;                 // lanes in use
  int steps = stepsPerTracing;   // steps each lane may make: as far as every line's block has room
  LineStep* out[widestKernel];   // where each lane writes its steps
  double x[widestKernel], y[widestKernel];  // the heads
};

}  // namespace

struct LinesAhead::Tracing {
  const FieldKernel* kernel;           // what steps the lanes
  LaneCharges charges;                 // the charges, laid out for the lanes
  int32_t boundPx;                     // the bound the lines are traced to

  std::mutex mutex;                    // guards everything below
  std::condition_variable workWaits;   // a worker may find a line to trace
  std::vector<TracedLine> lines;       // every line of the run, in its order
  size_t current = 0;                  // the line whose steps are handed out
  std::atomic<size_t> currentLine{0};  // the same, for the workers' look between pieces
  size_t taken = 0;                    // steps of it handed out so far
  bool stopping = false;               // the run is over: the workers end
  std::vector<std::unique_ptr<StepBlock>> spareBlocks;  // blocks given back, for later lines
  std::vector<std::unique_ptr<StepBlock>> retired;      // blocks of the line just finished, given back on the next call
  std::vector<std::thread> workers;    // the worker threads
  int idleWorkers = 0;                 // of them, those waiting for a line to trace
  size_t openLines = 0;                // lines whose end is not traced yet

  // Room for the next steps of line, up to the end of its block (under the mutex).
  LineStep* roomFor(TracedLine& line) {
    const size_t block = line.traced / stepsPerBlock;
    if (block == line.blocks.size()) {
      if (spareBlocks.empty()) {
        // A block's steps are written before they are read, so they are left unset; the
        // browser's C++ library has no make_unique_for_overwrite, which would say so.
        line.blocks.push_back(std::unique_ptr<StepBlock>(new StepBlock));
      } else {
        line.blocks.push_back(std::move(spareBlocks.back()));
        spareBlocks.pop_back();
      }
    }
    return &line.blocks[block]->steps[line.traced % stepsPerBlock];
  }

  // Take the earliest lines that wait and may be traced, up to the kernel's width, for a
  // tracing (under the mutex); none when there are none. The program's own thread, which
  // needs the current line's steps, takes that line first; the workers take later lines.
  void takeLines(LaneWork& work, bool forCaller) {
    work.count = 0;
    work.steps = stepsPerTracing;
    if (current == lines.size()) return;  // the run's last line has ended
    size_t kept = lines[current].traced - taken;  // steps kept from the current line to the one looked at
    for (size_t i = forCaller ? current : current + 1; i < lines.size() && work.count < kernel->width; ++i) {
      TracedLine& line = lines[i];
      if (i > current) kept += line.traced;
      if (kept >= stepsAheadLimit && i > current) break;
      if (line.ended || line.taken) continue;
      line.taken = true;
      work.lines[work.count] = static_cast<int>(i);
      work.x[work.count] = line.x;
      work.y[work.count] = line.y;
      work.out[work.count] = roomFor(line);
      const int room = static_cast<int>(stepsPerBlock - line.traced % stepsPerBlock);
      if (room < work.steps) work.steps = room;
      ++work.count;
    }
  }

  // Count the steps made of a tracing (under the mutex): a line whose end is among them
  // keeps the steps up to it and is over. endsLine looks at every step counted, in order, as
  // it does at the steps of a line stepped on its own.
  void countSteps(const LaneWork& work, int steps) {
    for (int k = 0; k < work.count; ++k) {
      TracedLine& line = lines[work.lines[k]];
      int made = 0;
      while (made < steps && !endsLine(line.watch, work.out[k][made])) ++made;
      if (made < steps) {
        ++made;  // the step that ends the line
        line.ended = true;
        --openLines;
      }
      line.traced += made;
      line.taken = false;
      line.x = work.x[k];
      line.y = work.y[k];
    }
  }

  // Whether one of the lines of a worker's tracing is the one being drawn now.
  bool holdsCurrent(const LaneWork& work) const {
    const size_t drawn = currentLine.load(std::memory_order_relaxed);
    for (int k = 0; k < work.count; ++k)
      if (static_cast<size_t>(work.lines[k]) == drawn) return true;
    return false;
  }

  // One tracing of the lines taken, in pieces, the lanes stepped without the mutex, which
  // lock holds on entry and on return. A worker whose line has become the one being drawn
  // stops after its piece, so that the program's thread waits for no more than a piece.
  void trace(LaneWork& work, std::unique_lock<std::mutex>& lock, bool forCaller) {
    LineStep unused[stepsPerTracing];  // where the lanes without a line write
    for (int k = work.count; k < kernel->width; ++k) {
      work.out[k] = unused;
      work.x[k] = work.y[k] = 0;
    }
    LineStep* out[widestKernel];
    for (int k = 0; k < kernel->width; ++k) out[k] = work.out[k];
    lock.unlock();
    int made = 0;
    while (made < work.steps) {
      kernel->stepHeads(charges, work.x, work.y, boundPx, stepsPerPiece, out);
      made += stepsPerPiece;
      for (int k = 0; k < kernel->width; ++k) out[k] += stepsPerPiece;
      if (!forCaller && holdsCurrent(work)) break;
    }
    lock.lock();
    countSteps(work, made);
  }

  // A worker: tracings one after another until the run is over. Workers are woken one at
  // a time: one that finds a full tracing's worth of lines wakes the next.
  void work() {
    std::unique_lock<std::mutex> lock(mutex);
    LaneWork tracing;
    while (!stopping) {
      takeLines(tracing, false);
      if (tracing.count == 0) {
        ++idleWorkers;
        workWaits.wait(lock);
        --idleWorkers;
        continue;
      }
      if (tracing.count == kernel->width && idleWorkers > 0) workWaits.notify_one();
      trace(tracing, lock, false);
    }
  }
};

LinesAhead::LinesAhead(const ChargeTable& charges, int32_t boundPx, std::vector<FieldLineState> starts,
                       const FieldKernel& kernel, int workers)
    : tracing_(std::make_unique<Tracing>()) {
  Tracing& t = *tracing_;
  t.kernel = &kernel;
  layOutCharges(charges, t.charges);
  t.boundPx = boundPx;
  t.lines.resize(starts.size());
  t.openLines = starts.size();
  for (size_t i = 0; i < starts.size(); ++i) {
    t.lines[i].x = starts[i].headX;
    t.lines[i].y = starts[i].headY;
    t.lines[i].watch = starts[i].watch;
  }
  // Where the system refuses a thread, the run goes on with those it has.
  try {
    for (int k = 0; k < workers; ++k) t.workers.emplace_back([&t] { t.work(); });
  } catch (const std::system_error&) {
  }
}

LinesAhead::~LinesAhead() {
  Tracing& t = *tracing_;
  {
    std::lock_guard<std::mutex> lock(t.mutex);
    t.stopping = true;
  }
  t.workWaits.notify_all();
  for (std::thread& worker : t.workers) worker.join();
}

int LinesAhead::workers() const { return static_cast<int>(tracing_->workers.size()); }

// Kept out of nextStep, which it would slow down: a block whose steps are all handed out
// goes back to the pool, and when the current line has no steps ready the caller traces
// it (with the lines after it). A worker's tracing of it, when it became current during
// one, takes a few microseconds: the caller waits for it without sleeping.
void LinesAhead::findNextSteps() {
  Tracing& t = *tracing_;
  std::unique_lock<std::mutex> lock(t.mutex);
  for (std::unique_ptr<StepBlock>& block : t.retired) t.spareBlocks.push_back(std::move(block));
  t.retired.clear();
  TracedLine& line = t.lines[t.current];
  const size_t block = t.taken / stepsPerBlock;
  if (t.taken % stepsPerBlock == 0 && block > 0) t.spareBlocks.push_back(std::move(line.blocks[block - 1]));
  LaneWork tracing;
  while (t.taken == line.traced) {
    if (line.taken) {
      lock.unlock();
      std::this_thread::yield();
      lock.lock();
      continue;
    }
    t.takeLines(tracing, true);
    t.trace(tracing, lock, true);
  }
  const size_t blockEnd = (block + 1) * stepsPerBlock;
  const size_t rangeEnd = line.traced < blockEnd ? line.traced : blockEnd;
  const LineStep* steps = line.blocks[block]->steps;
  next_ = &steps[t.taken % stepsPerBlock];
  end_ = &steps[rangeEnd - block * stepsPerBlock];
  t.taken = rangeEnd;
}

// The steps of the finished line no longer count as kept, which lets a worker trace
// further, if a line after the current one is still open. The step just handed out stays
// where it was traced until the next call: the finished line's blocks go back to the pool
// only then.
void LinesAhead::moveToNextLine() {
  Tracing& t = *tracing_;
  bool wake;
  {
    std::lock_guard<std::mutex> lock(t.mutex);
    for (std::unique_ptr<StepBlock>& block : t.lines[t.current].blocks)
      if (block) t.retired.push_back(std::move(block));
    t.lines[t.current] = TracedLine{};
    t.taken = 0;
    ++t.current;
    t.currentLine.store(t.current, std::memory_order_relaxed);
    wake = t.idleWorkers > 0 && t.openLines > 1;
  }
  next_ = end_ = nullptr;
  if (wake) t.workWaits.notify_one();
}
