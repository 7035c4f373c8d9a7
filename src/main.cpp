// The command line: which host the program runs on, and the script it plays.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "app/mainloop.h"
#include "app/probe.h"
#include "app/svgpicture.h"
#include "icon/window_icon.h"
#include "version/commit.h"
#include "backends/headless.h"
#include "backends/window.h"
#include "lesson/desk.h"
#include "lesson/grade.h"
#include "model/languages.h"
#include "model/state.h"
#include "model/texts.h"
#include "platform/hand.h"
#include "platform/views.h"
#include "session/recorder.h"
#include "session/script.h"

using namespace efield;

namespace {

// The help, in pieces between the parts that derive from the tables of the languages and
// of the script commands (helpText puts them together).
const char usageOptions[] =
    "usage: efield [options]\n"
    "A teaching program for electrostatics: point charges, field lines and\n"
    "equipotential lines.\n"
    "\n"
    "  --scale N          window scale 1-8 (default: the largest that fits the\n"
    "                     display; a larger one is brought down to it, with one\n"
    "                     line saying so)\n"
    "  --fullscreen       start in full screen\n"
    "  --pointer-keys     the arrow keys move the pointer (a pixel, with Shift a\n"
    "                     grid step) and Enter or Space click; F9 switches this\n"
    "                     on and off\n"
    "  --pace N           in the window: N tracer steps a second (1-1000000), to\n"
    "                     watch the lines grow; the default is as fast as the\n"
    "                     machine goes\n"
    "  --script FILE      play FILE in the window, then hand over to the user; - is\n"
    "                     standard input\n"
    "  --record FILE      write the session's input to FILE as a script, to play it\n"
    "                     back with --script; FILE must not exist yet\n"
    "  --force            with --record: overwrite FILE if it exists\n"
    "  --shots DIR        save the pictures of PrintScreen and F12 in DIR (default:\n"
    "                     the pictures folder of the desktop, else ~/Pictures)\n";
const char usageMoveAndViews[] =
    "  --move             start with the Move charges switch on (F4 switches): drag\n"
    "                     a charge to move it, out of the work area to remove it,\n"
    "                     click it to change its value\n"
    "  --view LIST        start with views of the field shown over the screen, LIST\n"
    "                     of their names with commas; in the window each view's key\n"
    "                     shows it or takes it away:\n";
const char usageMoreOptions[] =
    "  --headless         run without a window (needs --script); ends with status 3\n"
    "                     when the script is used up, 0 on Exit; when a run has held\n"
    "                     the script's next event for 10 s (no wait before it) or\n"
    "                     runs on after its end, one line on stderr names the\n"
    "                     script line and says what to do\n"
    "  --timeout S        with --headless: end a run still going after S seconds\n"
    "                     (reading the script counts), with status 4 and the\n"
    "                     script line it had reached; with --grade: the longest a\n"
    "                     session plays (default 10), else it is unfinished; S is\n"
    "                     at most 86400, a day\n"
    "  --grade LESSON SESSION...\n"
    "                     grade the sessions handed in for LESSON (files, or folders\n"
    "                     of .txt files): each is played headless and the lesson's\n"
    "                     checks are made on the state it leaves, one row each; see\n"
    "                     Tasks below\n"
    "  --csv              with --grade: the rows as comma-separated values\n"
    "  --pictures         with --grade: the last screen of each session as a PNG\n"
    "                     beside it (its name with .png for .txt)\n"
    "  --threads N        trace field lines on at most N threads (1-256; default:\n"
    "                     one on every core, or EFIELD_THREADS when it is set): for\n"
    "                     a machine shared with others; the picture is the same\n"
    "                     with any number\n"
    "  -h, --help         show this text\n"
    "  -V, --version      show the version and the commit it was built from\n"
    "\n"
    "Keys of the window: F11 or Alt+Enter toggles full screen; PrintScreen or F12\n"
    "saves the screen as a PNG file, Shift+F12 as an SVG file; the keys of the views\n"
    "(--view) show or take them away; in a lesson with a task F8 checks it and\n"
    "Shift+F8 hands it in; F9 switches the pointer keys (--pointer-keys) on and off;\n"
    "F4 switches Move charges (--move) on and off; Ctrl+Z undoes the last change of\n"
    "the charges, Ctrl+Y or Ctrl+Shift+Z redoes it; with Move charges on, Del over a\n"
    "charge removes it. None of them reaches the program.\n"
    "\n"
    "A script has one command per line; # starts a comment:\n";
const char usageKeyNames[] =
    "Key names: Esc Enter Backspace Tab Space Up Down Left Right Home End PgUp PgDn\n"
    "Ins Del F1 ... F12, and keys with Shift+, Ctrl+ or Alt+ before them where the\n"
    "PC keyboard gives a keystroke for that combination (Shift+Tab, Ctrl+a, Alt+F4,\n"
    "Ctrl+Left).\n"
    "A script holds at most 500000 events (a character of a type line and a snap\n"
    "count as one) in at most 64 MB, lines of at most 4 MB; a recording stops at\n"
    "500000 events. A task holds at most 1000 task and check lines, a check at\n"
    "most 100 points; a session handed in one student line and at most 500000\n"
    "checked lines.\n"
    "\n"
    "Tasks: a lesson (a script) may set a task, shown beside the screen and checked\n"
    "on the state the student leaves. Values are in the units of the probe; +- may\n"
    "stand for the sign of the tolerance.\n";
// The sentence runs on into the generated list of handed-in commands, so nothing may be put
// between the two.
const char usageHandedIn[] = "A recording of a lesson starts with its task; a session handed in also has\n";
const char usageExitStatus[] =
    "\n"
    "Exit status: 0 on Exit or when the window is closed, 1 when no window can be\n"
    "opened, 2 for a bad command line or script, 3 when a headless script is used\n"
    "up, 4 when --timeout has passed.\n";

// The text of --help.
std::string helpText() {
  std::string languageList;
  for (const LanguageRow& row : languages) {
    languageList += std::string(languageList.empty() ? "" : ", ") + std::string(row.name) + " " +
                    std::string(row.inEnglish);
  }
  const std::string usage = "--lang " + joinLanguageNames("|", "|");
  const std::string text = "the language of the program's texts: " + languageList +
                           "; without it the locale's (LC_ALL, LC_MESSAGES, LANG) when it is one of these, else " +
                           std::string(rowOf(defaultLanguage).inEnglish);
  std::string views;
  for (const ViewRow& row : viewRows)
    views += formatHelpEntry({"  " + std::string(row.name) + " (" + std::string(row.windowKey) + ")", row.shows}, 21);
  return usageOptions + formatHelpEntry({usage, text}, 21) + usageMoveAndViews + views + usageMoreOptions +
         describeScriptCommands(ScriptSection::input) + usageKeyNames + describeScriptCommands(ScriptSection::task) +
         usageHandedIn + describeScriptCommands(ScriptSection::handedIn) + usageExitStatus;
}

// The longest --timeout, in seconds: a day, longer than any lesson, and short enough that a
// forgotten run ends.
constexpr long longestTimeout = 86'400;

// What the command line asks for.
struct CommandLine {
  long scale = 0;                // window scale, 0: not given
  long pace = 0;                 // tracer steps a second in the window, 0: not given
  bool fullscreen = false;       // --fullscreen
  bool pointerKeys = false;      // --pointer-keys
  bool move = false;             // --move: the "Move charges" switch is on from the start
  bool headless = false;         // --headless
  const char* script = nullptr;  // --script FILE, or none
  const char* record = nullptr;  // --record FILE, or none
  const char* shots = nullptr;   // --shots DIR, or none
  long timeout = 0;              // --timeout S, in seconds; 0: none
  long threads = 0;              // --threads N, else EFIELD_THREADS; 0: neither, one on every core
  bool force = false;            // --force: the recording may overwrite a file
  Language language = defaultLanguage;  // --lang, else the locale's
  const char* grade = nullptr;   // --grade LESSON, or none
  std::vector<std::string> submissions;  // the sessions after --grade LESSON
  bool csv = false;              // --csv
  bool pictures = false;         // --pictures
  // Indexed by the number of the View, the same order in which main hands the flags to showView.
  bool views[viewCount] = {};    // --view: each view shown from the start
  bool help = false;             // --help
  bool version = false;          // --version
};

// A bad command line: say what is wrong and end before anything opens.
[[noreturn]] void failWith(const std::string& problem) {
  // The problem is printed as it comes, so callers that quote what the user typed pass it through
  // escapeForMessage first.
  std::fprintf(stderr, "efield: %s\n", problem.c_str());
  std::exit(2);
}

// The value of the option at argv[i]; it is the next argument.
const char* takeValue(int argc, char** argv, int& i) {
  // Moving i, which belongs to the caller's loop, keeps the value from being read as an option of
  // its own. The value is not looked at: "--script --force" takes "--force" as the file's name.
  if (i + 1 >= argc) failWith(std::string(argv[i]) + " needs a value");
  return argv[++i];
}

// Set an option that may be given once.
void setOnce(bool& seen, const char* option) {
  // For a plain switch such as --csv, seen is the option's own field, so this call is also what
  // turns it on. Options with a value pass a separate flag.
  if (seen) failWith(std::string(option) + " is given twice");
  seen = true;
}

// The most threads a field-line run is given.
constexpr long mostThreads = 256;

// The thread count named by where (an option or a variable): a whole number from 1 to mostThreads.
long parseThreads(const char* value, const char* where) {
  long threads = 0;
  // The range is looked at only when the text was a number; 0 is refused, since it is kept for
  // "not given".
  if (!parseDecimal(value, threads) || threads < 1 || threads > mostThreads)
    failWith(std::string(where) + " needs a whole number of threads from 1 to " + std::to_string(mostThreads) +
             ", not \"" + escapeForMessage(value) + "\"");
  return threads;
}

// The folder of --shots must be there and writable before the window opens.
void checkPicturesFolder(const char* folder) {
  const std::string shown = "--shots " + escapeForMessage(folder);
  std::error_code error;
  // With the error code the test does not throw: a folder that cannot be examined is reported as
  // missing too.
  if (!std::filesystem::is_directory(folder, error)) failWith(shown + ": no such folder");
  // Making a file in a folder takes the right to search it as well as the right to write, hence
  // both bits.
  if (access(folder, W_OK | X_OK) != 0) failWith(shown + ": " + std::strerror(errno));
}

// The views of --view, a list of their names with commas.
void parseViews(std::string_view list, bool (&views)[viewCount]) {
  for (size_t start = 0; start <= list.size();) {
    const size_t end = std::min(list.find(',', start), list.size());
    View view;
    if (!parseViewName(list.substr(start, end - start), view))
      failWith("--view needs views from " + joinViewNames(", ", " and ") + " with commas, not \"" + escapeForMessage(list) + "\"");
    views[int(view)] = true;
    start = end + 1;
  }
}

// The language of the desktop: that of the locale of messages, the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty, when it is one of the program's.
Language desktopLanguage() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* locale = std::getenv(variable);
    if (locale && *locale) return languageOfLocale(locale);
  }
  return defaultLanguage;
}

// The options of argv; a bad one ends the program with status 2.
CommandLine parseCommandLine(int argc, char** argv) {
  CommandLine options;
  bool scaleSeen = false, paceSeen = false, scriptSeen = false, recordSeen = false, shotsSeen = false,
       languageSeen = false, timeoutSeen = false, viewSeen = false, gradeSeen = false, threadsSeen = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--scale") {
      setOnce(scaleSeen, argv[i]);
      const char* value = takeValue(argc, argv, i);
      if (!parseDecimal(value, options.scale) || options.scale < 1 || options.scale > 8) {
        failWith("--scale needs a whole number from 1 to 8, not \"" + escapeForMessage(value) + "\"");
      }
    } else if (arg == "--pace") {
      setOnce(paceSeen, argv[i]);
      const char* value = takeValue(argc, argv, i);
      if (!parseDecimal(value, options.pace) || options.pace < 1 || options.pace > 1000000) {
        failWith("--pace needs a whole number of steps a second from 1 to 1000000, not \"" + escapeForMessage(value) + "\"");
      }
    } else if (arg == "--threads") {
      setOnce(threadsSeen, argv[i]);
      options.threads = parseThreads(takeValue(argc, argv, i), "--threads");
    } else if (arg == "--timeout") {
      setOnce(timeoutSeen, argv[i]);
      const char* value = takeValue(argc, argv, i);
      if (!parseDecimal(value, options.timeout) || options.timeout < 1 || options.timeout > longestTimeout) {
        failWith("--timeout needs a whole number of seconds from 1 to " + std::to_string(longestTimeout) + ", not \"" +
                 escapeForMessage(value) + "\"");
      }
    } else if (arg == "--script") {
      setOnce(scriptSeen, argv[i]);
      options.script = takeValue(argc, argv, i);
    } else if (arg == "--record") {
      setOnce(recordSeen, argv[i]);
      options.record = takeValue(argc, argv, i);
    } else if (arg == "--shots") {
      setOnce(shotsSeen, argv[i]);
      options.shots = takeValue(argc, argv, i);
    } else if (arg == "--lang") {
      setOnce(languageSeen, argv[i]);
      const char* value = takeValue(argc, argv, i);
      if (!parseLanguage(value, options.language)) {
        failWith("--lang needs " + joinLanguageNames(", ", " or ") + ", not \"" + escapeForMessage(value) + "\"");
      }
    } else if (arg == "--grade") {
      setOnce(gradeSeen, argv[i]);
      options.grade = takeValue(argc, argv, i);
    } else if (arg == "--csv") {
      setOnce(options.csv, argv[i]);
    } else if (arg == "--pictures") {
      setOnce(options.pictures, argv[i]);
    } else if (arg == "--view") {
      setOnce(viewSeen, argv[i]);
      parseViews(takeValue(argc, argv, i), options.views);
    } else if (arg == "--force") {
      setOnce(options.force, argv[i]);
    } else if (arg == "--fullscreen") {
      setOnce(options.fullscreen, argv[i]);
    } else if (arg == "--pointer-keys") {
      setOnce(options.pointerKeys, argv[i]);
    } else if (arg == "--move") {
      setOnce(options.move, argv[i]);
    } else if (arg == "--headless") {
      setOnce(options.headless, argv[i]);
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version" || arg == "-V") {
      options.version = true;
    } else if (arg.substr(0, 1) == "-") {
      failWith("unknown option " + escapeForMessage(arg) + " (see --help)");
    } else if (options.grade) {
      options.submissions.push_back(argv[i]);
    } else {
      failWith("unexpected argument \"" + escapeForMessage(arg) + "\" (see --help)");
    }
  }
  if (!threadsSeen) {
    if (const char* value = std::getenv("EFIELD_THREADS")) options.threads = parseThreads(value, "EFIELD_THREADS");
  }
  if (options.headless && !options.script) failWith("--headless needs --script FILE");
  if (options.force && !options.record) failWith("--force goes with --record FILE");
  if (options.headless && options.scale) failWith("--headless has no window for --scale");
  if (options.headless && options.fullscreen) failWith("--headless has no window for --fullscreen");
  if (options.headless && options.shots) failWith("--headless has no window for --shots");
  if (options.headless && options.pointerKeys) failWith("--headless has no window for --pointer-keys");
  if (options.timeout && !options.headless && !options.grade) failWith("--timeout goes with --headless or --grade");
  if ((options.csv || options.pictures) && !options.grade) failWith(std::string(options.csv ? "--csv" : "--pictures") + " goes with --grade");
  if (options.grade && (options.headless || options.script || options.record || options.scale || options.fullscreen ||
                        options.pace || options.shots))
    failWith("--grade plays the sessions headless, on its own: no --headless, --script, --record or window options");
  if (options.grade && options.submissions.empty()) failWith("--grade LESSON needs the sessions to grade after it");
  if (options.shots) checkPicturesFolder(options.shots);
  if (!languageSeen) options.language = desktopLanguage();
  return options;
}

// At the end, whatever the program wrote on standard output has reached it, or the program
// ends with one line and status 2: a full disk is never a success. A reader that has gone
// (efield --help | head -1) stopped reading on purpose.
void checkStandardOutput() {
  errno = 0;
  bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
  int why = errno;
  if (close(STDOUT_FILENO) != 0 && errno != EBADF && !failed) {
    failed = true;
    why = errno;
  }
  if (!failed || why == EPIPE) return;
  std::fprintf(stderr, "efield: standard output: %s\n", why ? std::strerror(why) : "a write failed");
  _exit(2);
}

// The headless run is over: say why, and end with its status.
[[noreturn]] void endHeadless(int status, const char* message) {
  // Handed to the headless backend as its end callback, so the status it gets becomes that of the
  // process. A null message prints nothing.
  if (message) std::fprintf(stderr, "efield: %s\n", message);
  std::exit(status);
}

}  // namespace

int main(int argc, char** argv) {
  // A closed stdout or stderr (a pipe whose reader has gone) never ends the program: its
  // writes fail, and the session goes on.
  std::signal(SIGPIPE, SIG_IGN);
  const auto started = std::chrono::steady_clock::now();
  std::atexit(checkStandardOutput);
  CommandLine options = parseCommandLine(argc, argv);
  program.threads = int(options.threads);
  if (options.help) {
    std::fputs(helpText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    if (*EFIELD_COMMIT) {
      std::printf("efield %s (commit %s)\n", EFIELD_VERSION, EFIELD_COMMIT);
    } else {
      std::printf("efield %s\n", EFIELD_VERSION);
    }
    return 0;
  }
  std::string error;
  if (options.grade) {
    GradeOptions grading{options.grade, options.submissions, options.csv, options.pictures,
                         options.timeout ? options.timeout : GradeOptions{}.timeoutSeconds, options.language,
                         int(options.threads)};
    if (!gradeSubmissions(grading, stdout, error)) failWith(error);
    return 0;
  }
  static Script script;
  // --timeout holds from the start: reading the script (standard input) counts.
  ReadingTime reading;
  if (options.timeout) reading.deadline = started + std::chrono::seconds(options.timeout);
  if (options.script && !loadScript(options.script, script, error, &reading)) {
    if (reading.late) endHeadless(4, error.c_str());
    failWith(error);
  }
  if (!script.cut.empty()) std::fprintf(stderr, "efield: %s: %s\n", escapeForMessage(options.script).c_str(), script.cut.c_str());
  if (options.record && !openRecording(options.record, options.force, error)) failWith(error);
  for (int v = 0; v < viewCount; ++v) showView(View(v), options.views[v]);
  setChargesMoving(options.move);
  program.language = options.language;
  // The panels beside the screen, in their order.
  static const Panel panels[] = {probePanel, openTaskDesk(script)};
  if (options.headless) {
    HeadlessOptions headless;
    headless.timeLimit = int64_t(options.timeout) * 1'000'000'000;
    headless.spent = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started).count();
    headless.svg = drawSvgPicture;
    startHeadlessBackend(script, endHeadless, headless);
  } else {
    // The pictures' folder as a whole path, so that "saved <path>" says where they are.
    std::error_code ignored;
    const std::string shots = options.shots ? std::filesystem::absolute(options.shots, ignored).string() : "";
    // Without a window there is nothing to watch: a headless run ignores the pace.
    WindowOptions window{int(options.scale), options.fullscreen, options.script ? &script : nullptr, shots,
                         double(options.pace), panels, drawSvgPicture, windowIcons, options.pointerKeys,
                         pointerStep};
    if (!startWindowBackend(window, error)) {
      closeRecording();
      std::fprintf(stderr, "efield: %s\n", error.c_str());
      return 1;
    }
  }
  // A lesson with a task keeps its session, to be handed in from the window.
  startRecording(taskDeskOpen() && !options.headless);
  recordLessonTask();
  // The switch is part of the session: its playback turns it on at its first wait, before
  // the main screen.
  if (options.move) recordLines("moving on\n");
  runProgram();
}
