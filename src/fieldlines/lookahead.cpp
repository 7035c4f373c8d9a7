// Field lines traced ahead. A tracer holds up to a kernel's width of lines, one in each
// vector lane, and steps them all a piece at a time; after each piece it gathers each
// lane's steps into runs. A lane whose line has ended is filled at once with the earliest
// line that waits, so that the lanes stay full while there are lines to trace. The worker
// threads trace the lines after the one being drawn; a worker hands a line over (its runs
// counted, its head left for the next tracer) when it ends, when it becomes the one being
// drawn, or when the runs it holds fill a block. The line being drawn is traced by the
// program's own thread, with waiting lines in its other lanes, whenever it has no runs
// ready (a worker that holds it hands it over after its piece).
// The runs are kept until their line's turn comes, within a limit on the memory they
// hold: a line may be taken ahead only while it and the lines before it, from the one
// being drawn on, keep fewer runs than the limit.
//
// One mutex guards the lines, their counts and the pool of blocks; the runs are gathered by
// one tracer outside it, copied into the line's blocks under it, and read by the
// program's thread only once they are counted.
#include "fieldlines/lookahead.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <utility>

#include "lanes/workers.h"

namespace efield {

namespace {

constexpr int callerSteps = 256;            // steps the program's own thread traces at a time, at most
constexpr int stepsPerPiece = 64;           // steps between a tracer's looks at its lanes and the line being drawn
constexpr size_t runsPerBlock = 1024;       // runs of a block (48 kB)
constexpr int looksBeforeSleep = 64;        // looks at a line being let go before the caller sleeps

// Room for the runs of a line, taken from and given back to a pool.
struct RunBlock {
  StepRun runs[runsPerBlock];
};

// One line: its runs traced so far, and where its tracing goes on.
struct TracedLine {
  std::vector<std::unique_ptr<RunBlock>> blocks;  // run k is in block k / runsPerBlock
  size_t traced = 0;                              // runs traced and counted
  bool ended = false;                             // its last step is among them
  bool taken = false;                             // a tracer has it in a lane now
  double x = 0, y = 0;                            // its head after the last step traced
  int32_t pixelX = 0, pixelY = 0;                 // that head rounded to pixels
  HeadCycleWatch watch;                           // the search for a cycle of its heads, to there
};

// One lane of a tracer, and the runs of its line gathered since the line was taken.
struct Lane {
  int line = -1;                   // the line in the lane; -1: none
  std::vector<StepRun> runs;       // runs made, not yet counted
  LineStep last{};                 // the last step made
  int32_t fromX = 0, fromY = 0;    // the pixel before it
  int32_t pixelX = 0, pixelY = 0;  // its pixel
  long open = 0;                   // steps made since the last run was closed
  bool ended = false;              // its line's last step has been made
  HeadCycleWatch watch;            // the search for a cycle of its line's heads, to the last step made
};

// The lanes of one tracer.
struct Lanes {
  Lane lane[widestKernel];
  double x[widestKernel] = {}, y[widestKernel] = {};  // the heads
  LineStep steps[widestKernel][stepsPerPiece];         // where each lane writes a piece's steps
  int used = 0;                                        // lanes that hold a line
};

// Close the lane's open steps as a run.
void closeRun(Lane& lane) {
  lane.runs.push_back(StepRun{lane.last, lane.fromX, lane.fromY, lane.open});
  lane.open = 0;
}

// Gather the steps of a piece into the lane's runs, up to the one that ends its line.
// endsLine looks at every step of the line, in order, as it does at the steps of a line
// stepped on its own.
void gatherSteps(Lane& lane, LineStep* steps) {
  for (int s = 0; s < stepsPerPiece; ++s) {
    LineStep& step = steps[s];
    endsLine(lane.watch, step);
    lane.fromX = lane.pixelX;
    lane.fromY = lane.pixelY;
    lane.pixelX = step.pixelX;
    lane.pixelY = step.pixelY;
    lane.last = step;
    ++lane.open;
    if (step.drawn || step.ends) closeRun(lane);
    if (step.ends) {
      lane.ended = true;
      return;
    }
  }
}

}  // namespace

struct LinesAhead::Tracing {
  const FieldKernel* kernel;           // what steps the lanes
  LaneCharges charges;                 // the charges, laid out for the lanes
  int32_t boundPx;                     // the bound the lines are traced to
  size_t runsLimit;                    // runs kept ahead, at most

  std::mutex mutex;                    // guards everything below
  std::condition_variable workWaits;   // a worker may find a line to trace
  std::condition_variable lineLetGo;   // the tracer that had the line being drawn has let it go
  std::vector<TracedLine> lines;       // every line of the run, in its order
  size_t current = 0;                  // the line whose runs are handed out
  std::atomic<size_t> currentLine{0};  // the same, for the tracers' look between pieces
  size_t taken = 0;                    // runs of it handed out so far
  std::atomic<bool> stopping{false};   // the run is over: the workers end
  std::vector<std::unique_ptr<RunBlock>> spareBlocks;  // blocks given back, for later lines
  std::vector<std::unique_ptr<RunBlock>> retired;      // blocks of the line just finished, given back on the next call
  int workersAllowed = 0;              // worker threads the run may have, at most
  long termsAlone = 0;                 // charge terms the program's thread traces alone before workers join it
  long termsTraced = 0;                // those it has traced so far, until the workers come
  WorkerCrew crew;                     // the worker threads lent to the run (the last member: gone first)
  int idleWorkers = 0;                 // of them, those waiting for a line to trace
  size_t openLines = 0;                // lines whose end is not traced yet
  Lanes callerLanes;                   // the lanes of the program's own thread

  // A block for the runs of line from k on (under the mutex).
  RunBlock& blockFor(TracedLine& line, size_t k) {
    const size_t block = k / runsPerBlock;
    if (block == line.blocks.size()) {
      if (spareBlocks.empty()) {
        // A block's runs are written before they are read, so they are left unset; the
        // browser's C++ library has no make_unique_for_overwrite, which would say so.
        line.blocks.push_back(std::unique_ptr<RunBlock>(new RunBlock));
      } else {
        line.blocks.push_back(std::move(spareBlocks.back()));
        spareBlocks.pop_back();
      }
    }
    return *line.blocks[block];
  }

  // Fill the empty lanes with the earliest lines that wait and may be traced (under the
  // mutex). The program's own thread, which needs the current line's runs, takes that
  // line first; the workers take later lines.
  void fillLanes(Lanes& lanes, bool forCaller) {
    if (lanes.used == kernel->width || current == lines.size()) return;
    int k = 0;
    size_t kept = lines[current].traced - taken;  // runs kept from the current line to the one looked at
    for (size_t i = forCaller ? current : current + 1; i < lines.size(); ++i) {
      TracedLine& line = lines[i];
      if (i > current) kept += line.traced;
      if (kept >= runsLimit && i > current) break;
      if (line.ended || line.taken) continue;
      while (k < kernel->width && lanes.lane[k].line >= 0) ++k;
      if (k == kernel->width) break;
      line.taken = true;
      Lane& lane = lanes.lane[k];
      lane.line = static_cast<int>(i);
      lane.pixelX = line.pixelX;
      lane.pixelY = line.pixelY;
      lane.watch = line.watch;
      lane.ended = false;
      lanes.x[k] = line.x;
      lanes.y[k] = line.y;
      ++lanes.used;
    }
  }

  // Count the runs of lane k's line and let the line go (under the mutex).
  void handOver(Lanes& lanes, int k) {
    Lane& lane = lanes.lane[k];
    if (lane.open > 0) closeRun(lane);
    TracedLine& line = lines[lane.line];
    for (const StepRun& run : lane.runs) {
      blockFor(line, line.traced).runs[line.traced % runsPerBlock] = run;
      ++line.traced;
    }
    lane.runs.clear();
    if (lane.ended) {
      line.ended = true;
      --openLines;
    }
    line.taken = false;
    line.x = lanes.x[k];
    line.y = lanes.y[k];
    line.pixelX = lane.pixelX;
    line.pixelY = lane.pixelY;
    line.watch = lane.watch;
    if (static_cast<size_t>(lane.line) == current) lineLetGo.notify_one();
    lane.line = -1;
    --lanes.used;
  }

  // One piece of steps in every lane, without the mutex; lanes without a line step along
  // at where they are, and their steps are thrown away.
  void stepPiece(Lanes& lanes) {
    LineStep* out[widestKernel];
    for (int k = 0; k < kernel->width; ++k) out[k] = lanes.steps[k];
    kernel->stepHeads(charges, lanes.x, lanes.y, boundPx, stepsPerPiece, out);
    for (int k = 0; k < kernel->width; ++k) {
      Lane& lane = lanes.lane[k];
      if (lane.line >= 0 && !lane.ended) gatherSteps(lane, lanes.steps[k]);
    }
  }

  // Whether a worker hands lane's line over after its piece: it has ended, it is the one
  // being drawn, or its runs fill a block.
  bool handsOver(const Lane& lane) const {
    return lane.line >= 0 && (lane.ended || static_cast<size_t>(lane.line) == currentLine.load(std::memory_order_relaxed) ||
                              lane.runs.size() >= runsPerBlock);
  }

  // A worker: pieces of its lanes one after another until the run is over, handing lines
  // over and taking new ones between pieces. Workers are woken one at a time: one that
  // fills all its lanes wakes the next.
  void work() {
    Lanes lanes;
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopping.load(std::memory_order_relaxed)) {
      fillLanes(lanes, false);
      if (lanes.used == 0) {
        ++idleWorkers;
        workWaits.wait(lock);
        --idleWorkers;
        continue;
      }
      if (lanes.used == kernel->width && idleWorkers > 0) workWaits.notify_one();
      lock.unlock();
      bool handing = false;
      while (!handing && !stopping.load(std::memory_order_relaxed)) {
        stepPiece(lanes);
        for (int k = 0; k < kernel->width; ++k) handing = handing || handsOver(lanes.lane[k]);
      }
      lock.lock();
      for (int k = 0; k < kernel->width; ++k)
        if (handsOver(lanes.lane[k])) handOver(lanes, k);
    }
  }

  // The program's own thread traces the current line, with waiting lines in its other
  // lanes, until that line ends or for callerSteps steps; lock holds the mutex on entry
  // and on return.
  void traceCurrent(std::unique_lock<std::mutex>& lock) {
    Lanes& lanes = callerLanes;
    fillLanes(lanes, true);
    lock.unlock();
    int made = 0;
    for (; made < callerSteps && !lanes.lane[0].ended; made += stepsPerPiece) stepPiece(lanes);
    lock.lock();
    for (int k = 0; k < kernel->width; ++k)
      if (lanes.lane[k].line >= 0) handOver(lanes, k);
    if (crew.lent() == 0 && workersAllowed > 0) {
      termsTraced += long(made) * charges.count;
      if (termsTraced >= termsAlone) lendWorkers(lock);
    }
  }

  // Workers join the run once it has proved long: as many as the lines still open fill
  // with lanes, beyond the program's thread's own, within those allowed. Waking them costs
  // less than the steps the program's thread has already traced alone, so a short run
  // never pays for them. lock holds the mutex on entry and on return.
  void lendWorkers(std::unique_lock<std::mutex>& lock) {
    const long width = kernel->width;
    const long beyondOwn = static_cast<long>(openLines) - width;
    const long filled = beyondOwn > 0 ? (beyondOwn + width - 1) / width : 0;
    const int wanted = static_cast<int>(filled < workersAllowed ? filled : workersAllowed);
    if (wanted == 0) return;
    lock.unlock();
    crew.lend(wanted, [this] { work(); });
    lock.lock();
  }
};

LinesAhead::LinesAhead(const ChargeTable& charges, int32_t boundPx, std::vector<FieldLineState> starts,
                       const FieldKernel& kernel, int workers, size_t runsLimit, long termsBefore)
    : tracing_(std::make_unique<Tracing>()) {
  Tracing& t = *tracing_;
  t.kernel = &kernel;
  layOutCharges(charges, t.charges);
  t.boundPx = boundPx;
  t.runsLimit = runsLimit;
  t.lines.resize(starts.size());
  t.openLines = starts.size();
  for (size_t i = 0; i < starts.size(); ++i) {
    t.lines[i].x = starts[i].headX;
    t.lines[i].y = starts[i].headY;
    t.lines[i].pixelX = starts[i].pixelX;
    t.lines[i].pixelY = starts[i].pixelY;
    t.lines[i].watch = starts[i].watch;
  }
  t.workersAllowed = workers;
  t.termsAlone = termsBefore;
}

LinesAhead::~LinesAhead() {
  Tracing& t = *tracing_;
  {
    std::lock_guard<std::mutex> lock(t.mutex);
    t.stopping = true;
  }
  t.workWaits.notify_all();
  t.crew.waitForAll();
}

int LinesAhead::workers() const { return tracing_->crew.lent(); }

size_t LinesAhead::runsKept() const {
  Tracing& t = *tracing_;
  std::lock_guard<std::mutex> lock(t.mutex);
  size_t kept = 0;
  for (size_t i = t.current; i < t.lines.size(); ++i) kept += t.lines[i].traced;
  return kept - t.taken;
}

// Kept out of nextRun, which it would slow down: a block whose runs are all handed out
// goes back to the pool, and when the current line has no runs ready the caller traces
// it (with waiting lines). A worker that holds it hands it over after its piece, a few
// microseconds: the caller waits for that without sleeping at first, then (on a machine
// so busy that the worker does not get its turn) asleep until the line is let go.
void LinesAhead::findNextRuns() {
  Tracing& t = *tracing_;
  std::unique_lock<std::mutex> lock(t.mutex);
  for (std::unique_ptr<RunBlock>& block : t.retired) t.spareBlocks.push_back(std::move(block));
  t.retired.clear();
  TracedLine& line = t.lines[t.current];
  const size_t block = t.taken / runsPerBlock;
  if (t.taken % runsPerBlock == 0 && block > 0) t.spareBlocks.push_back(std::move(line.blocks[block - 1]));
  for (int looks = 0; t.taken == line.traced;) {
    if (!line.taken) {
      t.traceCurrent(lock);
    } else if (++looks < looksBeforeSleep) {
      lock.unlock();
      std::this_thread::yield();
      lock.lock();
    } else {
      t.lineLetGo.wait(lock);
    }
  }
  const size_t blockEnd = (block + 1) * runsPerBlock;
  const size_t rangeEnd = line.traced < blockEnd ? line.traced : blockEnd;
  const StepRun* runs = line.blocks[block]->runs;
  next_ = &runs[t.taken % runsPerBlock];
  end_ = &runs[rangeEnd - block * runsPerBlock];
  t.taken = rangeEnd;
}

// The runs of the finished line no longer count as kept, which lets a worker take further
// lines, if a line after the current one is still open. The run just handed out stays
// where it was traced until the next call: the finished line's blocks go back to the pool
// only then.
void LinesAhead::moveToNextLine() {
  Tracing& t = *tracing_;
  bool wake;
  {
    std::lock_guard<std::mutex> lock(t.mutex);
    for (std::unique_ptr<RunBlock>& block : t.lines[t.current].blocks)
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

}  // namespace efield
