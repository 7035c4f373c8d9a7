#pragma once
// The teacher's side: a class's handed-in sessions graded against the lesson, each played
// headless in a process of its own with a time limit, one row each.
#include <cstdio>
#include <string>
#include <vector>

#include "model/texts.h"

namespace efield {

// What --grade is asked to do.
struct GradeOptions {
  std::string lesson;                    // the teacher's lesson: its task is the one checked
  std::vector<std::string> submissions;  // handed-in sessions, or folders of them (their *.txt)
  bool csv = false;                      // rows as comma-separated values instead of a table
  bool pictures = false;                 // the last screen of each as a PNG beside it
  long timeoutSeconds = 10;              // the longest a session may play
  Language language = Language::russian; // the language of the checks' lines of why
  int threads = 0;                       // threads of each session's field-line runs; 0: the
                                         // machine's cores shared among the sessions played at once
};

// Grade every submission and print the rows to out; false with a one-line error when the
// lesson cannot be read or sets no checks (a bad submission is only a row of its own).
bool gradeSubmissions(const GradeOptions& options, std::FILE* out, std::string& error);

}  // namespace efield
