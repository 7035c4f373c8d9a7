#pragma once
// The working state of the equipotential run, shared by its start-point passes and its tracer.
#include <cstdint>

#include "model/layout.h"

namespace efield {

struct EquipotentialState {
  Point16 StartPointList[50];  // entries 1 to 49: start pixels found by the passes
  int16_t startCount = 0;      // entries in use
  bool covered[21] = {};       // flags 1 to 20: start points an earlier trace passed by
  Point16 TraceHistory[31];    // slots 0 to 30: the tracer's recent pixels; 0 to 2 stay (0, 0)
  int16_t historyPos = 0;      // TraceHistory slot written last
  Point16 currentPoint;        // the tracer's current pixel; kept from one run to the next
  bool stopRequested = false;  // ends every trace after its current step
  int16_t stepPhase = 0;       // 0 after a reset, then 1, 2, 1, 2, …
  int16_t horizontalRun = 0;   // consecutive level steps of the tracer
};

}  // namespace efield
