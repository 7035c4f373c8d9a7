// The grader of a class: thirty sessions handed in for the equipotentials lesson, each a
// student's charge and the line of potential 10, graded as `efield --grade` does (each
// played in a process of its own, as many at once as there are hardware threads), timed by
// the clock on the wall.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cases.h"
#include "lesson/grade.h"

namespace efield {

namespace {

// A folder of the benchmark's own, removed when the program ends.
struct ClassFolder {
  std::string path;
  ~ClassFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};
ClassFolder classFolder;

// A folder of thirty sessions of the lesson at lesson, made once; "" when none could be made.
std::string writeClass(const std::string& lesson) {
  char folder[] = "/tmp/efield-grade-bench-XXXXXX";
  if (!mkdtemp(folder)) return "";
  classFolder.path = folder;
  std::ifstream in(lesson);
  std::stringstream task, events;
  for (std::string line; std::getline(in, line);) {
    const bool taskLine = line.rfind("task ", 0) == 0 || line.rfind("check ", 0) == 0;
    if (taskLine) task << line << "\n";
    else if (!line.empty() && line[0] != '#') events << line << "\n";
  }
  for (int student = 1; student <= 30; ++student) {
    std::ofstream out(std::string(folder) + "/s" + std::to_string(student) + ".txt");
    out << "# efield recording: play it back with efield --script FILE\nstudent " << student << "\n"
        << task.str() << events.str() << "click 320 " << 220 + student << "\ntype 50\nkey Enter\n"
        << "click 270 30\ntype 10\nkey Enter\nchecked 2 4\n";
  }
  return folder;
}

void runGrade(benchmark::State& state, const GradeOptions& options) {
  std::FILE* nowhere = std::fopen("/dev/null", "w");
  std::string error;
  for (auto _ : state) {
    if (!gradeSubmissions(options, nowhere, error)) state.SkipWithError(error.c_str());
  }
  std::fclose(nowhere);
  countWork(state, 30, 0, "");
}

}  // namespace

void registerGradeCases() {
  static GradeOptions options;
  options.lesson = std::string(EFIELD_EXAMPLES_DIR) + "/lessons/equipotentials.txt";
  const std::string folder = writeClass(options.lesson);
  if (folder.empty()) return;
  options.submissions = {folder};
  benchmark::RegisterBenchmark("grade: 30 sessions of a class/equipotentials", [](benchmark::State& state) {
    runGrade(state, options);
  })->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(3);
}

}  // namespace efield
