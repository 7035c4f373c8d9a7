// Field lines traced ahead in the vector lanes. The line being drawn always has a lane;
// the other lanes take the lines after it in order, and a lane whose line has ended takes
// the next one. Their steps are kept until the line's turn comes, within a limit on the
// memory they hold: past it only the line being drawn goes on.
#include "fieldlines/lookahead.h"

#include <cstddef>
#include <utility>

namespace {

constexpr int stepsPerTracing = 64;            // steps each lane makes per tracing
constexpr size_t stepsPerBlock = 512;          // steps of a block (16 kB), a whole number of tracings
constexpr size_t stepsAheadLimit = 1 << 19;    // steps kept for later lines, at most (16 MB)

// Room for the steps of a line, taken from and given back to a pool.
struct StepBlock {
  LineStep steps[stepsPerBlock];
};

// The steps of one line traced so far.
struct TracedLine {
  std::vector<std::unique_ptr<StepBlock>> blocks;  // step k is in block k / stepsPerBlock
  size_t traced = 0;                               // steps traced so far
};

// One vector lane and the line it traces.
struct Lane {
  int line = -1;        // index of the line, -1 when the lane is idle
  double x = 0, y = 0;  // its head
};

}  // namespace

struct LinesAhead::Tracing {
  const FieldKernel* kernel = nullptr; // what steps the lanes
  LaneCharges charges;                 // the charges, laid out for the lanes
  int32_t boundPx = 0;                 // the bound the lines are traced to
  std::vector<FieldLineState> starts;  // state at the start of each line
  std::vector<TracedLine> lines;       // the steps of each line
  size_t current = 0;                  // the line whose steps are handed out
  size_t taken = 0;                    // steps of it handed out so far
  size_t nextLine = 0;                 // the first line no lane has taken yet
  size_t stepsAhead = 0;               // steps kept for the lines after the current one
  std::vector<Lane> lanes;             // what each lane traces
  std::vector<std::unique_ptr<StepBlock>> spareBlocks;  // blocks given back, for later lines

  // Whether a lane tracing line may go on: the current line always, later lines while the
  // steps kept for them stay within the limit.
  bool mayTrace(size_t line) const { return line == current || stepsAhead < stepsAheadLimit; }

  // Give every idle lane the next line, as far as there are lines and room for them.
  void fillIdleLanes() {
    for (Lane& lane : lanes) {
      if (lane.line >= 0 || nextLine == starts.size() || !mayTrace(nextLine)) continue;
      lane.line = static_cast<int>(nextLine);
      lane.x = starts[nextLine].headX;
      lane.y = starts[nextLine].headY;
      ++nextLine;
    }
  }

  // Room for the next stepsPerTracing steps of line.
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

  // Let every lane that may go on make stepsPerTracing steps; a lane whose line ends among
  // them keeps the steps up to the end and becomes idle.
  void traceLanes() {
    static LineStep unused[stepsPerTracing];  // where idle and waiting lanes write
    fillIdleLanes();
    const int width = kernel->width;
    double x[widestKernel], y[widestKernel];
    LineStep* out[widestKernel];
    bool going[widestKernel];
    for (int k = 0; k < width; ++k) {
      const Lane& lane = lanes[k];
      going[k] = lane.line >= 0 && mayTrace(lane.line);
      x[k] = lane.x;
      y[k] = lane.y;
      out[k] = going[k] ? roomFor(lines[lane.line]) : unused;
    }
    kernel->stepHeads(charges, x, y, boundPx, stepsPerTracing, out);
    for (int k = 0; k < width; ++k) {
      if (!going[k]) continue;
      Lane& lane = lanes[k];
      TracedLine& line = lines[lane.line];
      size_t made = 0;
      while (made < stepsPerTracing && !out[k][made].ends) ++made;
      if (made < stepsPerTracing) {
        ++made;  // the step that ends the line
        lane.line = -1;
      }
      line.traced += made;
      if (static_cast<size_t>(&line - lines.data()) != current) stepsAhead += made;
      lane.x = x[k];
      lane.y = y[k];
    }
  }
};

LinesAhead::LinesAhead(const ChargeTable& charges, int32_t boundPx, std::vector<FieldLineState> starts,
                       const FieldKernel& kernel)
    : tracing_(std::make_unique<Tracing>()) {
  tracing_->kernel = &kernel;
  tracing_->lanes.resize(kernel.width);
  layOutCharges(charges, tracing_->charges);
  tracing_->boundPx = boundPx;
  tracing_->lines.resize(starts.size());
  tracing_->starts = std::move(starts);
}

LinesAhead::~LinesAhead() = default;

// Kept out of nextStep, which it would slow down: a block whose steps are all handed out
// goes back to the pool.
void LinesAhead::findNextSteps() {
  Tracing& t = *tracing_;
  TracedLine& line = t.lines[t.current];
  const size_t block = t.taken / stepsPerBlock;
  if (t.taken % stepsPerBlock == 0 && block > 0) t.spareBlocks.push_back(std::move(line.blocks[block - 1]));
  while (t.taken == line.traced) t.traceLanes();
  const size_t blockEnd = (block + 1) * stepsPerBlock;
  const size_t rangeEnd = line.traced < blockEnd ? line.traced : blockEnd;
  const LineStep* steps = line.blocks[block]->steps;
  next_ = &steps[t.taken % stepsPerBlock];
  end_ = &steps[rangeEnd - block * stepsPerBlock];
  t.taken = rangeEnd;
}

// The kept steps of the next line no longer count as ahead. The step just handed out
// stays where it was traced: a block given back to the pool is only reused by the next
// tracing.
void LinesAhead::moveToNextLine() {
  Tracing& t = *tracing_;
  for (std::unique_ptr<StepBlock>& block : t.lines[t.current].blocks)
    if (block) t.spareBlocks.push_back(std::move(block));
  t.lines[t.current] = TracedLine{};
  next_ = end_ = nullptr;
  t.taken = 0;
  if (++t.current == t.lines.size()) return;
  t.stepsAhead -= t.lines[t.current].traced;
}
