#pragma once
// The summary after the benchmark cases: per step, per charge-term, the ratio to the
// machine's limit of the same run and the speed-up over a baseline file.
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace efield {

// What the summary keeps of one case: the best of its repetitions.
struct CaseFigures {
  std::string limit;                     // the limit its terms compare with, or ""
  double perStep = 0;                    // seconds per step
  double perTerm = 0;                    // seconds per charge-term; 0 when terms are not counted
  double slowestPerStep = 0;             // seconds per step of the slowest repetition
  std::map<std::string, double> others;  // the case's other counters
};

// Google Benchmark's console output, then the summary. The reporter only collects; the
// summary is printed by printSummary. Colours go only to a terminal, never into a file or pipe.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  SummaryReporter(std::string save, std::string baseline)
      : ConsoleReporter(consoleOptions()), save_(std::move(save)), baseline_(std::move(baseline)) {}
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  // Tabular output, in colour when standard output is a terminal.
  static OutputOptions consoleOptions();
  std::string save_, baseline_;                 // the files of --save and --baseline
  std::vector<std::string> order_;              // case names in the order they ran
  std::map<std::string, CaseFigures> figures_;  // by case name
};

// Print the summary of the cases (in order) and write the per-step times to save; baseline holds the times to compare with.
void printSummary(const std::vector<std::string>& order, const std::map<std::string, CaseFigures>& figures,
                  const std::string& save, const std::string& baseline);

}  // namespace efield
