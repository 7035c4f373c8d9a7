#pragma once
// The benchmark cases, registered in a fixed order by main. Each case tells the summary
// what it measured through two counters and its label:
//   "per_step": seconds per step (a line step, a tracer step, a poll, a frame);
//   "per_term": seconds per charge-term (one charge's part of one evaluation);
//   label: the machine limit its terms compare with: limitOf(limitOneDivision or
//          limitThreeDivisions, a width of lanes).
#include <string>

#include <benchmark/benchmark.h>

#include "platform/host.h"

namespace efield {

// The limit of a term with one square root and one division (a potential term).
inline constexpr const char* limitOneDivision = "sqrt+div";
// The limit of a term with one square root and three divisions (a field term).
inline constexpr const char* limitThreeDivisions = "sqrt+3div";

// The host of the runs without a window: a poll, a wait and a frame do nothing.
extern const Host hostWithoutWindow;

// The widest vector lanes of this processor: 8, 4 or 2 reals.
int widestLanes();
// The name of the limit of a term in width lanes, as "sqrt+3div x8".
std::string limitOf(const char* term, int width);
// Give a case its figures: steps and terms made per iteration, and the limit its terms compare with.
void countWork(benchmark::State& state, double stepsPerIteration, double termsPerIteration, const std::string& limit);
// The machine's limit: independent exact square roots and divisions over a batch.
void registerLimitCases();
// The whole equipotential run.
void registerRunCases();
// The kernels one by one: the straightforward evaluations and the vector lanes.
void registerKernelCases();
// Put the program on the real input route without a window: the headless backend playing
// a script whose one key comes only when the program waits, so that a run polls the whole
// way with nothing handed to it, as a user's run does.
void startHeadlessRoute();
// The field-line runs on the real input route, each beside the straightforward run.
void registerRouteCases();
// The views of the field: each worked out again, in lanes and plain, and a frame with them.
void registerViewCases();
// The window backend: a poll, a presented frame, a run in the window.
void registerHostCases();
// The grader: a class's sessions of a lesson graded.
void registerGradeCases();

}  // namespace efield
