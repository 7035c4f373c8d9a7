// The kernels one by one, on batches of independent evaluations: the straightforward
// sampleField and potentialAt, and the vector lanes that the program uses in their place.
#include <string>
#include <vector>

#include "arrangements.h"
#include "cases.h"
#include "equipotential/potentialfield.h"
#include "fieldlines/fieldkernels.h"
#include "fieldlines/stepping.h"

namespace efield {

namespace {

constexpr int heads = 256;  // independent heads per pass

// Heads spread over the screen and around it.
void spreadHeads(std::vector<double>& x, std::vector<double>& y) {
  for (int i = 0; i < heads; ++i) {
    x.push_back(-200.0 + (i * 389 % 1040) + 0.37);
    y.push_back(-150.0 + (i * 211 % 780) + 0.61);
  }
}

// sampleField at every head of the batch.
void runSampleField(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const ChargeTable charges = makeBenchCharges(count);
  std::vector<double> x, y;
  spreadHeads(x, y);
  for (auto _ : state) {
    for (int i = 0; i < heads; ++i) benchmark::DoNotOptimize(sampleField(charges, x[i], y[i]));
  }
  countWork(state, heads, static_cast<double>(heads) * count, limitOf(limitThreeDivisions, widestLanes()));
}

// Lines stepped by a kernel as the lines traced ahead are: a kernel's width of heads, 64
// steps a call.
void runFieldKernel(benchmark::State& state, const FieldKernel* kernel) {
  const int count = static_cast<int>(state.range(0));
  LaneCharges charges;
  layOutCharges(makeBenchCharges(count), charges);
  constexpr int steps = 64;
  const int width = kernel->width;
  std::vector<LineStep> made(width * steps);
  LineStep* out[widestKernel];
  for (int k = 0; k < width; ++k) out[k] = &made[k * steps];
  double x[widestKernel], y[widestKernel];
  for (auto _ : state) {
    // Every call starts from the same heads, so every pass does the same work.
    for (int k = 0; k < width; ++k) {
      x[k] = 100.5 + 65 * k;
      y[k] = 300.25 - 20 * k;
    }
    kernel->stepHeads(charges, x, y, 98000, steps, out);
    benchmark::DoNotOptimize(made.data());
  }
  countWork(state, width * steps, static_cast<double>(width) * steps * count, limitOf(limitThreeDivisions, width));
}

// The offset the tracer measures its candidates with.
constexpr double tracerEpsilon = 0.000001;

// A column of the screen, as the column pass examines it.
void columnPixels(std::vector<int>& x, std::vector<int>& y) {
  for (int row = 1; row <= 480; ++row) {
    x.push_back(317);
    y.push_back(row);
  }
}

// potentialAt at every pixel of a column.
void runPotentialAt(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const ChargeTable charges = makeBenchCharges(count);
  std::vector<int> x, y;
  columnPixels(x, y);
  for (auto _ : state) {
    for (size_t i = 0; i < x.size(); ++i) benchmark::DoNotOptimize(potentialAt(charges, x[i], y[i], tracerEpsilon));
  }
  countWork(state, static_cast<double>(x.size()), static_cast<double>(x.size()) * count, limitOf(limitOneDivision, widestLanes()));
}

// The same column through a potential kernel, as the column pass asks for it.
void runPotentialKernel(benchmark::State& state, const PotentialKernel* kernel) {
  const int count = static_cast<int>(state.range(0));
  LaneCharges charges;
  layOutCharges(makeBenchCharges(count), charges);
  std::vector<int> x, y;
  columnPixels(x, y);
  std::vector<double> phi(x.size());
  for (auto _ : state) {
    kernel->potentials(charges, x.data(), y.data(), static_cast<int>(x.size()), tracerEpsilon, phi.data());
    benchmark::DoNotOptimize(phi.data());
  }
  countWork(state, static_cast<double>(x.size()), static_cast<double>(x.size()) * count,
            limitOf(limitOneDivision, kernel->width));
}

// The nine candidates of a tracer step, all unvisited, through the field the tracer makes
// once for its steps; steps are tracer steps here.
void runCandidates(benchmark::State& state) {
  const ChargeTable charges = makeBenchCharges(maxCharges);
  const PotentialField field(charges);
  int x[9], y[9];
  for (int k = 0; k < 9; ++k) {
    x[k] = 300 + k / 3 - 1;
    y[k] = 200 + k % 3 - 1;
  }
  double phi[9];
  for (auto _ : state) {
    field.potentialsAt(x, y, 9, tracerEpsilon, phi);
    benchmark::DoNotOptimize(phi);
  }
  countWork(state, 1, 9.0 * maxCharges, limitOf(limitOneDivision, widestLanes()));
}

// The name of a kernel's case: what it works out, the kernel, the charges.
std::string caseName(const char* what, LaneSet set, int width, int count) {
  return std::string(what) + "/" + nameOf(set, width) + "/" + std::to_string(count) + " charges";
}

}  // namespace

// Each kernel at the width that fills its instruction set's registers; the others are
// there for the tests.
void registerKernelCases() {
  for (int count : {1, 4, 20}) {
    benchmark::RegisterBenchmark(("sampleField/" + std::to_string(count) + " charges").c_str(), runSampleField)->Arg(count)->Repetitions(3);
    for (const FieldKernel* kernel : runnableFieldKernels())
      if (kernel->width == registerWidth(kernel->set))
        benchmark::RegisterBenchmark(caseName("field step in lanes", kernel->set, kernel->width, count).c_str(), runFieldKernel, kernel)
            ->Arg(count)
            ->Repetitions(3);
  }
  for (int count : {1, 4, 20}) {
    benchmark::RegisterBenchmark(("potentialAt/" + std::to_string(count) + " charges").c_str(), runPotentialAt)->Arg(count)->Repetitions(3);
    for (const PotentialKernel* kernel : runnablePotentialKernels())
      if (kernel->width == registerWidth(kernel->set))
        benchmark::RegisterBenchmark(caseName("potentials in lanes", kernel->set, kernel->width, count).c_str(), runPotentialKernel, kernel)
            ->Arg(count)
            ->Repetitions(3);
  }
  benchmark::RegisterBenchmark("tracer candidates in lanes/20 charges", runCandidates)->Repetitions(3);
}

}  // namespace efield
