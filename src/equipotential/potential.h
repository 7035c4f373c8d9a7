#pragma once
// The potential of the charge set, and the search for the start pixels of an
// equipotential line.
#include <cstdint>

#include "model/charges.h"
#include "model/layout.h"

// The working state of the equipotential run, shared by the start-point passes and the tracer.
struct EquipotentialState {
  Point16 StartPointList[50];  // entries 1 to 49: start pixels found by the passes
  int16_t startCount = 0;      // entries in use
  bool covered[21] = {};       // flags 1 to 20: start points an earlier trace passed by
  Point16 TraceHistory[31];    // slots 0 to 30: the tracer's recent pixels; 0 to 2 stay (0, 0)
  int16_t historyPos = 0;      // TraceHistory slot written last
  Point16 currentPoint;        // the tracer's current pixel; never cleared
  bool stopRequested = false;  // ends every trace after its current step
  int16_t stepPhase = 0;       // 0 after a reset, then 1, 2, 1, 2, …
  int16_t horizontalRun = 0;   // consecutive level steps of the tracer
};
extern EquipotentialState equipotentialState;

// The offset with which the tracer measures its distances, ten times the start-point passes' one.
constexpr double tracerEpsilon = 0.000001;

// Clear everything but currentPoint, before a run.
void resetForRun();
// Clear everything but currentPoint and TraceHistory, between the two passes of a run.
void resetForPass();
// Whether a charge has the sign opposite to the potential v (v ≥ 0 counts as positive).
bool oppositeToPotential(const Charge& charge, double v);
// Start pixels on the way from each charge on V's side to its nearest opposite charge.
void findSegmentStartPoints(const ChargeTable& charges, double v);
// Start pixels on the pixel column through each charge on V's side.
void findColumnStartPoints(const ChargeTable& charges, double v);
