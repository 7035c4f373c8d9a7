// Field lines traced ahead in the vector lanes. The line being drawn always has a lane;
// the other lanes take the lines after it in order, and a lane whose line has ended takes
// the next one. Their steps are kept until the line's turn comes, within a limit on the
// memory they hold: past it only the line being drawn goes on.
#include "fieldlines/lookahead.h"

#ifdef EFIELD_STEP_LANES

#include <cstddef>
#include <cstring>
#include <memory>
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

// The lines traced ahead and the run they belong to.
struct LinesAhead {
  bool tracing = false;                // lines are traced ahead for the state below
  ChargeTable charges;                 // the charges they are traced for, copied byte for byte
  LaneCharges laneCharges;             // the same, laid out for the lanes
  int32_t boundPx = 0;                 // the bound they are traced to
  std::vector<FieldLineState> starts;  // state at the start of each line; the first is the state traced from
  std::vector<TracedLine> lines;       // the steps of each line
  size_t current = 0;                  // the line whose steps are handed out
  size_t nextLine = 0;                 // the first line no lane has taken yet
  size_t stepsAhead = 0;               // steps kept for the lines after the current one
  Lane lanes[stepLaneCount];           // what each lane traces
  FieldLineState expected;             // the caller's state after the last step handed out (its course)
  const LineStep* next = nullptr;      // the current line's next step to hand out
  const LineStep* end = nullptr;       // the end of its steps traced so far in the same block
  size_t rangeEnd = 0;                 // the index in the line of the step at end
  std::vector<std::unique_ptr<StepBlock>> spareBlocks;  // blocks given back, for later lines
};
LinesAhead ahead;

// Whether two states lead to the same steps: the same head on the same line, and the same
// lines after it. The pixel only starts the next segment, which traceStep takes from the
// caller's state, and a state that is done never asks for a step.
bool sameCourse(const FieldLineState& a, const FieldLineState& b) {
  return a.headX == b.headX && a.headY == b.headY && a.sourceIndex == b.sourceIndex && a.lineCount == b.lineCount &&
         a.nextOffset == b.nextOffset;
}

// Whether the table holds the charges traced for, byte for byte (the copy was taken byte for
// byte, so padding that nobody wrote since compares equal too).
bool sameCharges(const ChargeTable& charges) { return sameChargeBytes(charges, ahead.charges); }

// Whether a lane tracing line may go on: the current line always, later lines while the
// steps kept for them stay within the limit.
bool mayTrace(size_t line) { return line == ahead.current || ahead.stepsAhead < stepsAheadLimit; }

// Give every idle lane the next line, as far as there are lines and room for them.
void fillIdleLanes() {
  for (Lane& lane : ahead.lanes) {
    if (lane.line >= 0 || ahead.nextLine == ahead.starts.size() || !mayTrace(ahead.nextLine)) continue;
    lane.line = static_cast<int>(ahead.nextLine);
    lane.x = ahead.starts[ahead.nextLine].headX;
    lane.y = ahead.starts[ahead.nextLine].headY;
    ++ahead.nextLine;
  }
}

// Room for the next stepsPerTracing steps of line.
LineStep* roomFor(TracedLine& line) {
  const size_t block = line.traced / stepsPerBlock;
  if (block == line.blocks.size()) {
    if (ahead.spareBlocks.empty()) {
      line.blocks.push_back(std::make_unique_for_overwrite<StepBlock>());
    } else {
      line.blocks.push_back(std::move(ahead.spareBlocks.back()));
      ahead.spareBlocks.pop_back();
    }
  }
  return &line.blocks[block]->steps[line.traced % stepsPerBlock];
}

// Let every lane that may go on make stepsPerTracing steps; a lane whose line ends among
// them keeps the steps up to the end and becomes idle.
void traceLanes() {
  static LineStep unused[stepsPerTracing];  // where idle and waiting lanes write
  fillIdleLanes();
  double x[stepLaneCount], y[stepLaneCount];
  LineStep* out[stepLaneCount];
  bool going[stepLaneCount];
  for (int k = 0; k < stepLaneCount; ++k) {
    const Lane& lane = ahead.lanes[k];
    going[k] = lane.line >= 0 && mayTrace(lane.line);
    x[k] = lane.x;
    y[k] = lane.y;
    out[k] = going[k] ? roomFor(ahead.lines[lane.line]) : unused;
  }
  stepLanes(ahead.laneCharges, x, y, ahead.boundPx, stepsPerTracing, out);
  for (int k = 0; k < stepLaneCount; ++k) {
    if (!going[k]) continue;
    Lane& lane = ahead.lanes[k];
    TracedLine& line = ahead.lines[lane.line];
    size_t made = 0;
    while (made < stepsPerTracing && !out[k][made].ends) ++made;
    if (made < stepsPerTracing) {
      ++made;  // the step that ends the line
      lane.line = -1;
    }
    line.traced += made;
    if (&line != &ahead.lines[ahead.current]) ahead.stepsAhead += made;
    lane.x = x[k];
    lane.y = y[k];
  }
}

// Hand the steps of the next line out from now on; its kept steps no longer count as ahead.
// (This and findNextSteps are kept out of takeStepAhead, which they would slow down.)
[[gnu::noinline]] void moveToNextLine() {
  for (std::unique_ptr<StepBlock>& block : ahead.lines[ahead.current].blocks)
    if (block) ahead.spareBlocks.push_back(std::move(block));
  ahead.lines[ahead.current] = TracedLine{};
  ahead.next = ahead.end = nullptr;
  ahead.rangeEnd = 0;
  ++ahead.current;
  if (ahead.current == ahead.starts.size()) {
    // Every line traced for has ended; a caller that goes on gets a fresh start.
    ahead.tracing = false;
    return;
  }
  ahead.stepsAhead -= ahead.lines[ahead.current].traced;
  ahead.expected = ahead.starts[ahead.current];
}

// Point next and end at the current line's steps that follow the ones handed out, tracing
// more when there are none; a block whose steps are all handed out goes back to the pool.
[[gnu::noinline]] void findNextSteps() {
  TracedLine& line = ahead.lines[ahead.current];
  const size_t taken = ahead.rangeEnd;  // steps handed out so far
  const size_t block = taken / stepsPerBlock;
  if (taken % stepsPerBlock == 0 && block > 0) ahead.spareBlocks.push_back(std::move(line.blocks[block - 1]));
  while (taken == line.traced) traceLanes();
  const size_t blockEnd = (block + 1) * stepsPerBlock;
  ahead.rangeEnd = line.traced < blockEnd ? line.traced : blockEnd;
  const LineStep* steps = line.blocks[block]->steps;
  ahead.next = &steps[taken % stepsPerBlock];
  ahead.end = &steps[ahead.rangeEnd - block * stepsPerBlock];
}

}  // namespace

void startLinesAhead(const FieldLineState& state, const ChargeTable& charges, int32_t boundPx,
                     const std::vector<FieldLineState>& following) {
  dropLinesAhead();
  ahead.tracing = true;
  std::memcpy(&ahead.charges, &charges, sizeof charges);
  layOutCharges(charges, ahead.laneCharges);
  ahead.boundPx = boundPx;
  ahead.starts.push_back(state);
  ahead.starts.insert(ahead.starts.end(), following.begin(), following.end());
  ahead.lines.resize(ahead.starts.size());
  ahead.expected = state;
}

const LineStep* takeStepAhead(const FieldLineState& state, const ChargeTable& charges, int32_t boundPx) {
  if (!ahead.tracing || boundPx != ahead.boundPx || !sameCourse(state, ahead.expected) || !sameCharges(charges))
    return nullptr;
  if (ahead.next == ahead.end) findNextSteps();
  // The step stays where it was traced: a block given back to the pool is only reused by
  // the next tracing.
  const LineStep* step = ahead.next++;
  if (step->ends) {
    moveToNextLine();
  } else {
    ahead.expected.headX = step->headX;
    ahead.expected.headY = step->headY;
  }
  return step;
}

void dropLinesAhead() { ahead = LinesAhead{}; }

#endif
