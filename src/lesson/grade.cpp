#include "lesson/grade.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "app/mainloop.h"
#include "backends/headless.h"
#include "lesson/check.h"
#include "model/state.h"
#include "platform/display.h"
#include "session/outputfile.h"
#include "session/png.h"
#include "session/route.h"
#include "session/script.h"
#include "session/task.h"

namespace efield {

namespace {

// A process that plays a session gets this long past its time limit to say how it went.
constexpr int graceSeconds = 5;

// How one submission went.
struct GradeRow {
  std::string file;                  // as given (or found in a folder)
  std::string read;                  // the file read: file, or where its link points
  std::string name;                  // its student line, "" if none
  std::string problem;               // why it was not graded; "" when it was
  std::string note;                  // graded, but with a remark (a recording cut off)
  long checksMade = 0;               // the Checks the student made in the session
  std::vector<CheckResult> results;  // the lesson's checks, when graded
  ChargeTable charges;               // the charges left, of the lesson played alone
  size_t events = 0;                 // the events of the session, the lesson's among them
  uint64_t work = 0;                 // a digest of those events (with their waits), to find copies
  std::string sameAs;                // the file of an earlier row whose events are the same, or ""
};

// A submission being played in a process of its own.
struct Playing {
  size_t row = 0;    // its row
  pid_t pid = -1;    // the process
  int pipe = -1;     // what the process reports, read here
  std::string said;  // read so far
  std::chrono::steady_clock::time_point deadline;
};

// The child's view of the grading, for the end of its program.
struct ChildGrading {
  const Task* task = nullptr;                 // the lesson's task; null: the lesson plays alone
  const ChargeTable* lessonCharges = nullptr;  // the charges of the lesson played alone
  int report = -1;                            // where the results go
  std::string picture;                        // the last screen's PNG, or ""
};
ChildGrading child;

// Write all of text to fd.
void writeAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t written = write(fd, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    done += size_t(written);
  }
}

// The lesson played alone has ended: its charges, a line "charge X Y Q" each (Q to the bit).
std::string reportLessonCharges(int status) {
  if (status != 0 && status != 3) return "ended\tthe lesson ended with status " + std::to_string(status) + "\n";
  std::string report = "graded\n";
  for (int i = 1; i <= program.charges.chargeCount; ++i) {
    const Charge& c = program.charges.slots[i];
    char line[96];
    std::snprintf(line, sizeof line, "charge %d %d %a\n", int(c.x), int(c.y), c.q);
    report += line;
  }
  return report;
}

// The submission's program has ended: the checks on its state, or why there are none.
void reportEnd(int status, const char* message) {
  std::string report;
  const std::string unplayed = describeUnplayedLines();
  if (!child.task) {
    report = reportLessonCharges(status);
  } else if (status == 4) {
    report = "unfinished\t" + std::string(message ? message : "") + "\n";
  } else if (!unplayed.empty()) {
    report = "ended\tended early: " + unplayed + "\n";
  } else if (status != 0 && status != 3) {
    report = "ended\tthe session ended with status " + std::to_string(status) + "\n";
  } else {
    report = "graded\n";
    for (const CheckResult& result : evaluateTask(*child.task, *child.lessonCharges))
      report += std::string(result.passed ? "+" : "-") + result.why + "\n";
    std::string error;
    static Frame frame;
    renderFrame(frame);
    // In place of the picture there (never where a link put there in the meantime points).
    if (!child.picture.empty() && !writePng(child.picture, frame, error, LinkRule::replace))
      report += "note\t" + error + "\n";
  }
  writeAll(child.report, report);
  _exit(0);
}

// In the child: play submission and report on fd, the checks of task with the charges of the
// lesson played alone (the lesson itself, task null: its charges); never returns.
[[noreturn]] void playSubmission(const Task* task, const ChargeTable& lessonCharges, const Script& submission,
                                 const GradeOptions& options, int fd, const std::string& picture,
                                 pid_t grader) {
  // The grader's end is this process's end, however the grader ends (killed too).
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != grader) _exit(0);
  const int quiet = open("/dev/null", O_WRONLY);
  if (quiet >= 0) dup2(quiet, STDERR_FILENO);
  child = ChildGrading{task, &lessonCharges, fd, picture};
  resetProgram();
  program.language = options.language;
  program.threads = options.threads;
  HeadlessOptions timing;
  timing.timeLimit = int64_t(options.timeoutSeconds) * 1'000'000'000;
  timing.stuck = [](const char*) {};
  startHeadlessBackend(submission, reportEnd, timing);
  runProgram();
}

// Whether two script lines do the same at the same time: the same event after the same wait.
bool sameEvent(const ScriptLine& line, const ScriptLine& wanted) {
  return line.input == wanted.input && line.wait == wanted.wait;
}

// Why submission is not a session of lesson, or "" when it is: the same task, and the
// lesson's events first.
std::string compareWithLesson(const Script& lesson, const Script& submission) {
  if (submission.task.text.empty() && submission.task.checks.empty()) return "other lesson: it holds no task";
  Task textOnly = submission.task, lessonText = lesson.task;
  textOnly.checks.clear();
  lessonText.checks.clear();
  if (!sameTask(textOnly, lessonText)) return "other lesson: its task is another one";
  if (!sameTask(submission.task, lesson.task)) return "tampered: its checks differ from the lesson's";
  size_t s = 0;
  for (const ScriptLine& wanted : lesson.lines) {
    if (wanted.snap) continue;
    while (s < submission.lines.size() && submission.lines[s].snap) ++s;
    if (s == submission.lines.size()) return "tampered: it lacks the lesson's events from line " + std::to_string(wanted.line) + " of the lesson";
    if (!sameEvent(submission.lines[s], wanted))
      return "tampered: its line " + std::to_string(submission.lines[s].line) + " differs from the lesson's line " +
             std::to_string(wanted.line);
    ++s;
  }
  return "";
}

// The message of loadScript without the file's name in front.
std::string withoutPath(const std::string& error, const std::string& path) {
  const std::string shown = escapeForMessage(path) + ": ";
  return error.compare(0, shown.size(), shown) == 0 ? error.substr(shown.size()) : error;
}

// The PNG beside a submission: its name with .png for its .txt.
std::string pictureBeside(const std::string& file) {
  std::filesystem::path path = file;
  path.replace_extension(".png");
  return path.string();
}

// Why the picture beside a submission is not written, or "" when it may be: a new file, or
// the program's own picture of before (a PNG of the whole screen). A link, whatever it
// points to, and any other file are left as they are.
std::string refusePicture(const std::string& picture) {
  struct stat status{};
  if (lstat(picture.c_str(), &status) != 0) return errno == ENOENT ? "" : "no picture: " + std::string(std::strerror(errno));
  const std::string shown = escapeForMessage(picture);
  if (S_ISLNK(status.st_mode)) return "no picture: " + shown + " is a link, left as it is";
  static Frame frame;
  std::string error;
  if (!S_ISREG(status.st_mode) || !readPng(picture, frame, error) || frame.width != screenWidth ||
      frame.height != screenHeight)
    return "no picture: " + shown + " is not a picture of this program, left as it is";
  return "";
}

// Whether the file a link in folder points to is in that folder too, or below it.
bool linksWithin(const std::filesystem::path& folder, const std::filesystem::path& link, std::filesystem::path& target) {
  std::error_code error;
  target = std::filesystem::weakly_canonical(link, error);
  const std::filesystem::path inside = std::filesystem::weakly_canonical(folder, error);
  if (error) return false;
  const std::filesystem::path relative = target.lexically_relative(inside);
  return !relative.empty() && *relative.begin() != "..";
}

// The rows to grade: each file named, and the .txt files of each folder named, in the
// order of their names; the lesson itself is left out. A link in a folder that points out
// of it is not read: its row says so.
std::vector<GradeRow> listSubmissions(const GradeOptions& options) {
  std::vector<GradeRow> rows;
  std::error_code error;
  const auto lesson = std::filesystem::weakly_canonical(options.lesson, error);
  for (const std::string& given : options.submissions) {
    if (!std::filesystem::is_directory(given, error)) {
      rows.push_back(GradeRow{.file = given, .read = given});
      continue;
    }
    std::vector<GradeRow> found;
    for (const auto& entry : std::filesystem::directory_iterator(given, error)) {
      if (entry.path().extension() != ".txt" || std::filesystem::weakly_canonical(entry.path(), error) == lesson) continue;
      GradeRow row{.file = entry.path().string(), .read = entry.path().string()};
      std::filesystem::path target;
      if (entry.is_symlink(error)) {
        if (linksWithin(given, entry.path(), target)) {
          row.read = target.string();
        } else {
          row.problem = "unreadable: a link outside the folder";
        }
      }
      found.push_back(row);
    }
    std::sort(found.begin(), found.end(), [](const GradeRow& a, const GradeRow& b) { return a.file < b.file; });
    rows.insert(rows.end(), found.begin(), found.end());
  }
  return rows;
}

// Whether the start of the file at path is not text: a NUL, or a byte that begins no
// printable character, other than blanks and line ends.
bool looksBinary(const std::string& path) {
  const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (file < 0) return false;
  struct stat status{};
  char start[4096];
  const ssize_t got = fstat(file, &status) == 0 && S_ISREG(status.st_mode) ? read(file, start, sizeof start) : 0;
  close(file);
  return got > 0 && !isScriptText(std::string_view(start, size_t(got)));
}

// Read what a child said into its row.
void readReport(const std::string& said, GradeRow& row) {
  bool graded = false;
  for (const std::string& line : splitLines(said)) {
    const size_t tab = line.find('\t');
    const std::string word = line.substr(0, tab), rest = tab == std::string::npos ? "" : line.substr(tab + 1);
    if (line == "graded") {
      graded = true;
    } else if (word == "unfinished") {
      row.problem = "unfinished: " + (rest.empty() ? "still going at the time limit" : rest);
    } else if (word == "ended") {
      row.problem = rest;
    } else if (word == "note") {
      row.note += (row.note.empty() ? "" : "; ") + rest;
    } else if (graded && line.starts_with("charge ") && row.charges.chargeCount < maxCharges) {
      Charge& c = row.charges.slots[++row.charges.chargeCount];
      char* end = nullptr;
      c.x = int16_t(std::strtol(line.c_str() + 7, &end, 10));
      c.y = int16_t(std::strtol(end, &end, 10));
      c.q = std::strtod(end, nullptr);
    } else if (graded && !line.empty()) {
      row.results.push_back(CheckResult{line[0] == '+', line.substr(1)});
    }
  }
  if (!graded && row.problem.empty()) row.problem = "broken: its playback stopped without a result";
}

// Start playing submission in a child process for row (task and lessonCharges as
// playSubmission takes them); false (with the row's problem) when it is not played at all.
bool startChild(const Task* task, const ChargeTable& lessonCharges, Script& submission, const GradeOptions& options,
                GradeRow& row, size_t index, Playing& playing) {
  // Nothing in a session graded writes a file: its snaps are left out.
  std::erase_if(submission.lines, [](const ScriptLine& line) { return line.snap; });
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    row.problem = std::string("not played: ") + std::strerror(errno);
    return false;
  }
  std::string picture = task && options.pictures ? pictureBeside(row.file) : "";
  if (const std::string refused = picture.empty() ? "" : refusePicture(picture); !refused.empty()) {
    row.note += (row.note.empty() ? "" : "; ") + refused;
    picture.clear();
  }
  std::fflush(nullptr);
  const pid_t grader = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    close(ends[0]);
    playSubmission(task, lessonCharges, submission, options, ends[1], picture, grader);
  }
  close(ends[1]);
  if (pid < 0) {
    close(ends[0]);
    row.problem = std::string("not played: ") + std::strerror(errno);
    return false;
  }
  playing = Playing{index, pid, ends[0], "",
                    std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds + graceSeconds)};
  return true;
}

// A digest of the events of script (FNV-1a over each event's fields and wait).
uint64_t digestEvents(const Script& script) {
  uint64_t hash = 0xcbf29ce484222325u;
  const auto add = [&hash](long value) {
    for (int i = 0; i < 8; ++i) hash = (hash ^ ((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF)) * 0x100000001b3u;
  };
  for (const ScriptLine& line : script.lines) {
    if (line.snap) continue;
    const InputEvent& e = line.input;
    const auto bits = [](double value) { return long(std::bit_cast<int64_t>(value)); };
    const ChargeEdit& c = e.edit;
    const LaunchStart& l = e.launch;
    for (const long field : {long(e.kind), long(e.key.character), long(e.key.scanCode), long(e.x), long(e.y), long(e.button),
                             long(e.view), long(e.shown), long(c.kind), long(c.x), long(c.y), long(c.toX), long(c.toY),
                             long(c.grid), long(e.probe), bits(e.charge), long(l.x), long(l.y), bits(l.q), bits(l.m),
                             bits(l.vx), bits(l.vy), line.wait})
      add(field);
  }
  return hash;
}

// Whether script holds nothing at all: no event, task, check or student (an empty file, or
// one of blanks and comments only).
bool holdsNothing(const Script& script) {
  return script.lines.empty() && script.task.text.empty() && script.task.checks.empty() && script.student.empty();
}

// Start playing the submission of row; false (with the row's problem) when it is not played.
bool startPlaying(const Script& lesson, const ChargeTable& lessonCharges, const GradeOptions& options, GradeRow& row,
                  size_t index, Playing& playing) {
  static Script submission;
  std::string error;
  if (!row.problem.empty()) return false;
  if (!loadScript(row.read, submission, error)) {
    const std::string why = withoutPath(error, row.read);
    row.problem = looksBinary(row.read) ? "not a session: binary"
                  : why.compare(0, 5, "line ") == 0 ? "broken: " + why
                                                    : "unreadable: " + why;
    return false;
  }
  if (holdsNothing(submission)) {
    row.problem = "empty: it holds no session";
    return false;
  }
  row.name = submission.student;
  row.checksMade = submission.checksMade;
  row.events = size_t(std::count_if(submission.lines.begin(), submission.lines.end(), [](const ScriptLine& l) { return !l.snap; }));
  row.work = digestEvents(submission);
  if (!submission.cut.empty()) row.note = submission.cut;
  row.problem = compareWithLesson(lesson, submission);
  if (!row.problem.empty()) return false;
  return startChild(&lesson.task, lessonCharges, submission, options, row, index, playing);
}

// The process has said all it will, or is past its deadline: its row, and it is gone.
void finishPlaying(Playing& playing, GradeRow& row, bool late) {
  close(playing.pipe);
  if (late) kill(playing.pid, SIGKILL);
  int status = 0;
  while (waitpid(playing.pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (late) {
    row.problem = "unfinished: it did not end within " + std::to_string(std::chrono::seconds(graceSeconds).count()) +
                  " s of its time limit";
  } else if (WIFSIGNALED(status) && playing.said.find("graded") == std::string::npos) {
    row.problem = "broken: its playback crashed (signal " + std::to_string(WTERMSIG(status)) + ")";
  } else {
    readReport(playing.said, row);
  }
}

// Read what the session of p has said since; true when it has said all (its end closed).
bool readFromChild(Playing& p) {
  char block[4096];
  const ssize_t got = read(p.pipe, block, sizeof block);
  if (got > 0) p.said.append(block, size_t(got));
  return got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN);
}

// The threads the machine runs at once.
size_t cores() { return std::max(1u, std::thread::hardware_concurrency()); }

// Play every row's session, as many at once as the machine has threads, each started by
// start(row, index, playing), which says false when it is not played.
template <typename Start>
void playAll(std::vector<GradeRow>& rows, Start start) {
  const size_t most = cores();
  std::vector<Playing> running;
  size_t next = 0;
  while (next < rows.size() || !running.empty()) {
    while (next < rows.size() && running.size() < most) {
      Playing playing;
      if (start(rows[next], next, playing)) running.push_back(playing);
      ++next;
    }
    if (running.empty()) continue;
    std::vector<pollfd> waiting;
    for (const Playing& p : running) waiting.push_back(pollfd{p.pipe, POLLIN, 0});
    poll(waiting.data(), waiting.size(), 100);
    const auto now = std::chrono::steady_clock::now();
    for (size_t i = running.size(); i-- > 0;) {
      Playing& p = running[i];
      bool over = waiting[i].revents && readFromChild(p);
      // Past its deadline, what the session has said may all be waiting in the pipe (the
      // grader itself was slow to read, reading a huge session): it is late only if it has
      // not said all.
      while (!over && now > p.deadline) {
        pollfd ready{p.pipe, POLLIN, 0};
        if (poll(&ready, 1, 0) <= 0 || !ready.revents) break;
        over = readFromChild(p);
      }
      const bool late = !over && now > p.deadline;
      if (over || late) {
        finishPlaying(p, rows[p.row], late);
        running.erase(running.begin() + long(i));
      }
    }
  }
}

// The columns a terminal gives a character: two for the wide ones (CJK, Hangul, full-width
// forms, emoji), none for combining marks, joiners and variation selectors, else one.
size_t columnsOf(char32_t c) {
  struct Range {
    char32_t first, last;
  };
  static constexpr Range none[] = {{0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A},
                                   {0x064B, 0x065F}, {0x200B, 0x200F}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F},
                                   {0xFE20, 0xFE2F}, {0xE0100, 0xE01EF}};
  static constexpr Range wide[] = {{0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
                                   {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
                                   {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
                                   {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
                                   {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F5},   {0x26FA, 0x26FD},
                                   {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},   {0x274C, 0x274C},
                                   {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},
                                   {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},
                                   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},
                                   {0xA000, 0xA4CF},   {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},
                                   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},
                                   {0x16FE0, 0x18CFF}, {0x1B000, 0x1B2FF}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
                                   {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F2FF}, {0x1F300, 0x1F64F},
                                   {0x1F680, 0x1F6FF}, {0x1F7E0, 0x1F7EB}, {0x1F90C, 0x1F9FF}, {0x1FA70, 0x1FAFF},
                                   {0x20000, 0x3FFFD}};
  const auto in = [c](const auto& ranges) {
    return std::any_of(std::begin(ranges), std::end(ranges), [c](Range r) { return c >= r.first && c <= r.last; });
  };
  return in(none) ? 0 : in(wide) ? 2 : 1;
}

// The columns a terminal gives UTF-8 text, read as it is written (escaped text is valid).
size_t countColumns(const std::string& text) {
  size_t columns = 0;
  for (size_t i = 0; i < text.size();) {
    const unsigned lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length && i + k < text.size(); ++k) c = c << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    columns += columnsOf(c);
    i += length;
  }
  return columns;
}

// text padded with blanks to width columns.
std::string padded(const std::string& text, size_t width) {
  const size_t length = countColumns(text);
  return text + std::string(length < width ? width - length : 0, ' ');
}

// A row's name as shown: the student's line, or "-" when there is none.
std::string shownName(const GradeRow& row) { return row.name.empty() ? "-" : escapeForMessage(row.name); }

void printTable(const Script& lesson, const GradeOptions& options, const std::vector<GradeRow>& rows, std::FILE* out) {
  const std::vector<TaskCheck>& checks = lesson.task.checks;
  std::fprintf(out, "lesson %s, checks: %zu\n", escapeForMessage(options.lesson).c_str(), checks.size());
  for (size_t i = 0; i < checks.size(); ++i) std::fprintf(out, "  %2zu  %s\n", i + 1, checks[i].source.c_str());
  size_t nameWidth = 4, fileWidth = 4;
  for (const GradeRow& row : rows) {
    nameWidth = std::max(nameWidth, countColumns(shownName(row)));
    fileWidth = std::max(fileWidth, countColumns(escapeForMessage(row.file)));
  }
  std::string heading = padded("name", nameWidth) + "  " + padded("file", fileWidth) + "  passed  ";
  for (size_t i = 0; i < checks.size(); ++i) heading += padded(std::to_string(i + 1), 3);
  while (heading.back() == ' ') heading.pop_back();
  std::fprintf(out, "\n%s\n", heading.c_str());
  for (const GradeRow& row : rows) {
    std::string line = padded(shownName(row), nameWidth) + "  " + padded(escapeForMessage(row.file), fileWidth) + "  ";
    if (!row.problem.empty()) {
      line += row.problem;
    } else {
      line += padded(std::to_string(countPassed(row.results)) + " of " + std::to_string(row.results.size()), 8);
      for (const CheckResult& result : row.results) line += padded(result.passed ? "+" : "-", 3);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    std::fprintf(out, "%s\n", line.c_str());
    if (!row.note.empty()) std::fprintf(out, "      note: %s\n", row.note.c_str());
    if (!row.sameAs.empty()) std::fprintf(out, "      same work as %s\n", escapeForMessage(row.sameAs).c_str());
    for (size_t i = 0; i < row.results.size(); ++i)
      if (!row.results[i].passed) std::fprintf(out, "      %zu: %s\n", i + 1, row.results[i].why.c_str());
  }
}

// A field of a CSV row as a spreadsheet takes it: its control characters and bidi controls
// escaped (the student's bytes as \xNN); quoted when it holds a comma, a quote or a line
// end; and text, never a formula, when it begins as one would (=, +, -, @, a tab or a CR):
// then with a ' in front.
std::string csvField(const std::string& text) {
  std::string field = escapeForMessage(text);
  if (!field.empty() && std::string_view("=+-@\t\r").find(field[0]) != std::string_view::npos) field = "'" + field;
  if (field.find_first_of(",\"\n\r") == std::string::npos) return field;
  std::string quoted = "\"";
  for (char c : field) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// The mark that tells a spreadsheet the CSV is UTF-8, so that Cyrillic names open as written.
constexpr char utf8Mark[] = "\xEF\xBB\xBF";

void printCsv(const Script& lesson, const std::vector<GradeRow>& rows, std::FILE* out) {
  const size_t checks = lesson.task.checks.size();
  std::string heading = "name,file,status,passed,checks";
  for (size_t i = 0; i < checks; ++i) heading += "," + csvField(std::to_string(i + 1) + ": " + lesson.task.checks[i].source);
  for (size_t i = 0; i < checks; ++i) heading += ",why " + std::to_string(i + 1);
  heading += ",checks made,same work as";
  std::fprintf(out, "%s%s\n", utf8Mark, heading.c_str());
  for (const GradeRow& row : rows) {
    const bool graded = row.problem.empty();
    std::string line = csvField(row.name) + "," + csvField(row.file) + "," +
                       csvField(graded ? (row.note.empty() ? "graded" : "graded; " + row.note) : row.problem) + ",";
    line += graded ? std::to_string(countPassed(row.results)) + "," + std::to_string(checks) : ",";
    static const char* const verdicts[] = {"fail", "pass"};
    for (size_t i = 0; i < checks; ++i) line += "," + std::string(graded ? verdicts[row.results.at(i).passed] : "");
    for (size_t i = 0; i < checks; ++i) line += "," + (graded ? csvField(row.results.at(i).why) : "");
    line += "," + std::to_string(row.checksMade) + "," + csvField(row.sameAs);
    std::fprintf(out, "%s\n", line.c_str());
  }
}

}  // namespace

bool gradeSubmissions(const GradeOptions& options, std::FILE* out, std::string& error) {
  static Script lesson;
  if (!loadScript(options.lesson, lesson, error)) return false;
  if (lesson.task.checks.empty()) {
    error = escapeForMessage(options.lesson) + ": the lesson sets no checks to grade";
    return false;
  }
  // The lesson's charges are those of the lesson played alone: never those a submission's
  // replay added, or a changed wait in it kept from being placed.
  const auto rowOf = [](const std::string& file) {
    GradeRow row;
    row.file = file;
    return row;
  };
  std::vector<GradeRow> alone{rowOf(options.lesson)};
  playAll(alone, [&](GradeRow& row, size_t index, Playing& playing) {
    static Script played;
    static const ChargeTable none;
    played = lesson;
    return startChild(nullptr, none, played, options, row, index, playing);
  });
  if (!alone[0].problem.empty()) {
    error = escapeForMessage(options.lesson) + ": the lesson played alone: " + alone[0].problem;
    return false;
  }
  const ChargeTable lessonCharges = alone[0].charges;
  std::vector<GradeRow> rows = listSubmissions(options);
  // The sessions are played side by side, so each traces on its share of the cores: a class
  // of them each on every core would crowd out one another past their time limits.
  GradeOptions shared = options;
  if (!shared.threads) shared.threads = int(std::max<size_t>(1, cores() / std::clamp<size_t>(rows.size(), 1, cores())));
  playAll(rows, [&](GradeRow& row, size_t index, Playing& playing) {
    return startPlaying(lesson, lessonCharges, shared, row, index, playing);
  });
  // Sessions whose events are all the same, beyond the lesson's own, are the same work: a
  // renamed copy of a classmate's session is not that student's own.
  const size_t lessonEvents = size_t(std::count_if(lesson.lines.begin(), lesson.lines.end(), [](const ScriptLine& l) { return !l.snap; }));
  for (GradeRow& row : rows) {
    for (const GradeRow& other : rows) {
      if (&other == &row || row.events <= lessonEvents || other.events != row.events || other.work != row.work) continue;
      row.sameAs = other.file;
      break;
    }
  }
  // A child that reported fewer results than there are checks has broken its report.
  for (GradeRow& row : rows) {
    if (row.problem.empty() && row.results.size() != lesson.task.checks.size()) {
      row.problem = "broken: its playback reported " + std::to_string(row.results.size()) + " results";
      row.results.clear();
    }
  }
  if (options.csv) {
    printCsv(lesson, rows, out);
  } else {
    printTable(lesson, options, rows, out);
  }
  return true;
}

}  // namespace efield
