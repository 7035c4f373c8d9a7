// The benchmarks of the tracers and the window backend. Besides Google Benchmark's own
// flags:
//   --save=FILE      write the time per step of every case to FILE;
//   --baseline=FILE  read such a file (from the straightforward build) and set its times
//                    beside this build's in the summary.
// After the cases the program prints a summary: every case per step and per charge-term,
// its ratio to the machine's limit measured in the same run, and the speed-up over the
// baseline.
#include <cstring>
#include <string>

#include <benchmark/benchmark.h>

#include "cases.h"
#include "platform/graphics.h"
#include "report.h"
#include "model/state.h"
#include "ui/screen.h"

using namespace efield;

namespace {

// The value of flag --NAME=VALUE taken out of the arguments, or "" when it is not there.
std::string takeFlag(int& argc, char** argv, const char* name) {
  const std::string prefix = std::string("--") + name + "=";
  std::string value;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) {
      value = argv[i] + prefix.size();
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string save = takeFlag(argc, argv, "save");
  const std::string baseline = takeFlag(argc, argv, "baseline");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  initgraph();
  program.settings = Settings{};
  drawMainScreen();
  registerLimitCases();
#ifndef EFIELD_SCALAR_KERNELS
  registerKernelCases();
  registerViewCases();
#endif
  registerRunCases();
#ifndef EFIELD_SCALAR_KERNELS
  registerRouteCases();
  registerHostCases();
  registerGradeCases();
#endif
  SummaryReporter reporter(save, baseline);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
