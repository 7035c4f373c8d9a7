// The command line: which host the program runs on, and the script it plays.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/headless_host.h"
#include "platform/recorder.h"
#include "platform/script.h"
#include "platform/sdl_host.h"
#include "shell/mainloop.h"
#include "shell/probe.h"

namespace {

const char usage[] =
    "usage: efield [options]\n"
    "A teaching program for electrostatics: point charges, field lines and equipotential lines.\n"
    "\n"
    "  --scale N          window scale 1-8 (default: the largest that fits the display)\n"
    "  --fullscreen       start in full screen\n"
    "  --pace N           in the window: N tracer steps a second (1-1000000), to watch the\n"
    "                     lines grow; the default is as fast as the machine goes\n"
    "  --script FILE      play FILE in the window, then hand over to the user\n"
    "  --record FILE      write the session's input to FILE as a script, to play it back\n"
    "                     with --script; FILE must not exist yet\n"
    "  --force            with --record: overwrite FILE if it exists\n"
    "  --headless         run without a window (needs --script); ends with status 3 when the\n"
    "                     script is used up, 0 on Exit\n"
    "  --help             show this text\n"
    "  --version          show the version\n";

// What the command line asks for.
struct CommandLine {
  long scale = 0;                // window scale, 0: not given
  long pace = 0;                 // tracer steps a second in the window, 0: not given
  bool fullscreen = false;       // --fullscreen
  bool headless = false;         // --headless
  const char* script = nullptr;  // --script FILE, or none
  const char* record = nullptr;  // --record FILE, or none
  bool force = false;            // --force: the recording may overwrite a file
  bool help = false;             // --help
  bool version = false;          // --version
};

// A bad command line: say what is wrong and end before anything opens.
[[noreturn]] void failWith(const std::string& problem) {
  std::fprintf(stderr, "efield: %s\n", problem.c_str());
  std::exit(2);
}

// The value of the option at argv[i]; it is the next argument.
const char* takeValue(int argc, char** argv, int& i) {
  if (i + 1 >= argc) failWith(std::string(argv[i]) + " needs a value");
  return argv[++i];
}

// Set an option that may be given once.
void setOnce(bool& seen, const char* option) {
  if (seen) failWith(std::string(option) + " is given twice");
  seen = true;
}

// The options of argv; a bad one ends the program with status 2.
CommandLine parseCommandLine(int argc, char** argv) {
  CommandLine options;
  bool scaleSeen = false, paceSeen = false, scriptSeen = false, recordSeen = false;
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
    } else if (arg == "--script") {
      setOnce(scriptSeen, argv[i]);
      options.script = takeValue(argc, argv, i);
    } else if (arg == "--record") {
      setOnce(recordSeen, argv[i]);
      options.record = takeValue(argc, argv, i);
    } else if (arg == "--force") {
      setOnce(options.force, argv[i]);
    } else if (arg == "--fullscreen") {
      setOnce(options.fullscreen, argv[i]);
    } else if (arg == "--headless") {
      setOnce(options.headless, argv[i]);
    } else if (arg == "--help") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg.substr(0, 1) == "-") {
      failWith("unknown option " + escapeForMessage(arg) + " (see --help)");
    } else {
      failWith("unexpected argument \"" + escapeForMessage(arg) + "\" (see --help)");
    }
  }
  if (options.headless && !options.script) failWith("--headless needs --script FILE");
  if (options.force && !options.record) failWith("--force goes with --record FILE");
  if (options.headless && options.scale) failWith("--headless has no window for --scale");
  if (options.headless && options.fullscreen) failWith("--headless has no window for --fullscreen");
  return options;
}

// The headless run is over: say why, and end with its status.
[[noreturn]] void endHeadless(int status, const char* message) {
  if (message) std::fprintf(stderr, "efield: %s\n", message);
  std::exit(status);
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine options = parseCommandLine(argc, argv);
  if (options.help) {
    std::fputs(usage, stdout);
    return 0;
  }
  if (options.version) {
    std::printf("efield %s\n", EFIELD_VERSION);
    return 0;
  }
  static Script script;
  std::string error;
  if (options.script && !loadScript(options.script, script, error)) failWith(error);
  if (options.record && !openRecording(options.record, options.force, error)) failWith(error);
  if (options.headless) {
    startHeadlessHost(script, endHeadless);
  } else {
    // Without a window there is nothing to watch: a headless run ignores the pace.
    WindowOptions window{int(options.scale), options.fullscreen, options.script ? &script : nullptr,
                         double(options.pace), describePoint};
    if (!startWindowHost(window, error)) {
      closeRecording();
      std::fprintf(stderr, "efield: %s\n", error.c_str());
      return 1;
    }
  }
  startRecording();
  runProgram();
}
