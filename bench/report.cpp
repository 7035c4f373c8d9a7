#include "report.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "cases.h"

namespace efield {

void countWork(benchmark::State& state, double stepsPerIteration, double termsPerIteration, const std::string& limit) {
  using Counter = benchmark::Counter;
  state.counters["per_step"] = Counter(stepsPerIteration, Counter::kIsIterationInvariantRate | Counter::kInvert);
  if (termsPerIteration > 0)
    state.counters["per_term"] = Counter(termsPerIteration, Counter::kIsIterationInvariantRate | Counter::kInvert);
  state.SetLabel(limit);
}

benchmark::ConsoleReporter::OutputOptions SummaryReporter::consoleOptions() {
  return isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular;
}

void SummaryReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.run_type != Run::RT_Iteration || run.error_occurred || !run.counters.count("per_step")) continue;
    const std::string& name = run.run_name.function_name;
    const bool first = !figures_.count(name);
    if (first) order_.push_back(name);
    CaseFigures& f = figures_[name];
    const double perStep = run.counters.at("per_step").value;
    if (perStep > f.slowestPerStep) f.slowestPerStep = perStep;
    // The best repetition stands for the case: other programs on the machine only ever
    // make a run slower.
    if (!first && perStep >= f.perStep) continue;
    f.limit = run.report_label;
    f.perStep = perStep;
    f.perTerm = run.counters.count("per_term") ? run.counters.at("per_term").value : 0;
    f.others.clear();
    for (const auto& [counter, value] : run.counters)
      if (counter != "per_step" && counter != "per_term") f.others[counter] = value.value;
  }
}

void SummaryReporter::Finalize() {
  ConsoleReporter::Finalize();
  printSummary(order_, figures_, save_, baseline_);
}

namespace {

// The processor's name as the system reports it, or "" when it does not.
std::string processorName() {
  std::ifstream info("/proc/cpuinfo");
  std::string line;
  while (std::getline(info, line)) {
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  }
  return "";
}

// The per-step times of a file written by --save, by case name.
std::map<std::string, double> readTimes(const std::string& path) {
  std::map<std::string, double> times;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.rfind('\t');
    if (tab != std::string::npos) times[line.substr(0, tab)] = std::stod(line.substr(tab + 1));
  }
  return times;
}

// A time in seconds in the unit that suits it.
std::string formatTime(double seconds) {
  char text[32];
  if (seconds >= 1e-3) {
    std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
  } else if (seconds >= 1e-6) {
    std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
  } else {
    std::snprintf(text, sizeof text, "%.2f ns", seconds * 1e9);
  }
  return text;
}

// A ratio as "2.34x", or "" for none.
std::string formatRatio(double ratio) {
  if (ratio <= 0) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%.2fx", ratio);
  return text;
}

// The whole field-line runs: wall and CPU time per run, the straightforward run timed in
// turn with it, and the run against the floor of the machine's arithmetic: its terms at
// the limit of the widest lanes, spread over the threads it used, and over every core.
void printRuns(const std::vector<std::string>& order, const std::map<std::string, CaseFigures>& figures,
               const std::map<std::string, double>& limits) {
  const unsigned cores = std::thread::hardware_concurrency();
  std::printf("\nWhole field-line runs on the input route (a script player and the headless backend), best\n"
              "of the repetitions: threads = those that traced the run (its own and the workers that\n"
              "joined it, of those it was allowed); wall = the clock on the wall, CPU = every thread of\n"
              "the process; the straightforward run (each step on its own, scalar, one thread, no polls,\n"
              "compiled with the program's flags) timed in turn in the same iterations; floor = the\n"
              "terms at the limit of the widest lanes spread over the threads that traced the run, and\n"
              "over all %u; spread = slowest / fastest repetition.\n\n",
              cores);
  std::printf("%-46s %7s %9s %10s %10s %11s %8s %9s %9s %7s\n", "case", "threads", "steps", "wall", "CPU",
              "straight", "speed-up", "x floor", "x all", "spread");
  for (const std::string& name : order) {
    const CaseFigures& f = figures.at(name);
    if (!f.others.count("wall_ms")) continue;
    const double threads = f.others.at("threads"), wall = f.others.at("wall_ms"), straight = f.others.at("straightforward_ms");
    const double limit = limits.count(f.limit) ? limits.at(f.limit) : 0;
    const double steps = wall * 1e-3 / f.perStep;
    std::printf("%-46s %7.0f %8.2fM %7.1f ms %7.1f ms %8.1f ms %8s %9s %9s %7s\n", name.c_str(), threads, steps / 1e6, wall,
                f.others.at("cpu_ms"), straight, formatRatio(straight / wall).c_str(),
                formatRatio(limit > 0 ? f.perTerm * threads / limit : 0).c_str(),
                formatRatio(limit > 0 ? f.perTerm * cores / limit : 0).c_str(),
                formatRatio(f.slowestPerStep / f.perStep).c_str());
  }
}

}  // namespace

void printSummary(const std::vector<std::string>& order, const std::map<std::string, CaseFigures>& figures,
                  const std::string& save, const std::string& baseline) {
  std::map<std::string, double> limits;  // seconds per term, by limit
  for (const auto& [name, f] : figures)
    if (name.rfind("limit/", 0) == 0) limits[f.limit] = f.perTerm;
  const std::map<std::string, double> before = baseline.empty() ? std::map<std::string, double>{} : readTimes(baseline);

  std::printf("\nSummary: best of the repetitions, CPU time (for the field-line runs, time on the wall; x limit against\n"
              "the limit of the cores a case uses); %s\n",
#ifdef EFIELD_SCALAR_KERNELS
              "the straightforward build (-O2, scalar kernels, no vector lanes)");
#else
              "the program's build (the widest vector lanes of the processor)");
#endif
  const int widest = widestLanes();
  std::printf("machine: %s, %u hardware threads, vector lanes of up to %d reals (%s)\n", processorName().c_str(),
              std::thread::hardware_concurrency(), widest,
              widest == 8 ? "AVX-512" : widest == 4 ? "AVX2" : "SSE2 or the page's SIMD128");
  std::printf("\n%-52s %12s %12s %14s %9s %14s %9s\n", "case", "per step", "per term", "limit", "x limit",
              baseline.empty() ? "" : "baseline/step", baseline.empty() ? "" : "speed-up");
  for (const std::string& name : order) {
    const CaseFigures& f = figures.at(name);
    if (f.others.count("wall_ms")) continue;  // a whole run: in the table of runs below
    // A case on several threads has the limit of as many cores.
    const double threads = f.others.count("threads") ? f.others.at("threads") : 1;
    const double own = limits.count(f.limit) ? limits.at(f.limit) / threads : 0;
    const bool hasTerm = f.perTerm > 0;
    const auto found = before.find(name);
    std::printf("%-52s %12s %12s %14s %9s %14s %9s\n", name.c_str(), formatTime(f.perStep).c_str(),
                hasTerm ? formatTime(f.perTerm).c_str() : "", hasTerm ? f.limit.c_str() : "",
                formatRatio(hasTerm && own > 0 ? f.perTerm / own : 0).c_str(),
                found == before.end() ? "" : formatTime(found->second).c_str(),
                formatRatio(found == before.end() ? 0 : found->second / f.perStep).c_str());
    for (const auto& [counter, value] : f.others) std::printf("%-52s %s = %.4g\n", "", counter.c_str(), value);
  }
  printRuns(order, figures, limits);
  if (save.empty()) return;
  std::ofstream out(save);
  for (const std::string& name : order) {
    std::ostringstream line;
    line.precision(17);
    line << name << '\t' << figures.at(name).perStep << '\n';
    out << line.str();
  }
}

}  // namespace efield
