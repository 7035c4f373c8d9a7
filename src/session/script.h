#pragma once
// Scripts: the input of a session as a text file, one command per line, played on the
// input route (session/route.h) as the start script of any host.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display.h"
#include "session/input.h"
#include "session/task.h"

namespace efield {

// One line of a script that does something: an input event, or a snap of the screen (a
// `type` line gives one key event per character).
struct ScriptLine {
  bool snap = false;   // a snap; else an input event
  InputEvent input;    // the input event
  int line = 0;        // line number in the script file, for messages
  long wait = -1;      // deliver at this many polls after the previous delivery; -1: at the next wait
  std::string path;    // snap: PNG file, relative to the script's folder
};

// A parsed script.
struct Script {
  std::vector<ScriptLine> lines;  // events and snaps in file order
  std::string folder;             // folder of the script file: base of relative snap paths
  std::string cut;                // a recording cut off while it was written: where, and what plays; else ""
  Task task;                      // the lesson's task (`task` and `check` lines); empty: none
  std::string student;            // the `student` line of a session handed in; "" if none
  long checksMade = 0;            // `checked` lines: the student's Checks in the session
};

// How a recording begins; one cut off in the middle of its last line plays up to the line before.
constexpr std::string_view recordingHeader = "# efield recording";

// The most events and snaps a script holds (a `type` line gives one per character): far
// more than a day of teaching records, and little enough to keep in memory.
constexpr size_t largestScriptEvents = 500'000;

// Where efield --help lists a script command: with the input, with a lesson's task, or
// with what a session handed in adds to its recording.
enum class ScriptSection { input, task, handedIn };

// One entry of a help text: its usage ("key K") and what it does.
struct HelpEntry {
  std::string_view usage;
  std::string_view text;
};

// The words a script line may begin with, in the order of the help.
std::vector<std::string_view> scriptCommandNames();
// The help of the script commands of section, one entry for each form, as efield --help
// lists them.
std::string describeScriptCommands(ScriptSection section);
// An entry of efield --help: two blanks, the usage, and the text from column on, wrapped
// before the 81st column; the text starts on the next line when the usage reaches column.
std::string formatHelpEntry(const HelpEntry& entry, size_t column);

// Parse script text by the rules of a file (at most 64 MB, lines of at most 4 MB before
// their end); on a bad line false, with error "line N: what is wrong".
bool parseScript(std::string_view text, Script& script, std::string& error);
// How long reading a script may take, and whether it took longer.
struct ReadingTime {
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
  bool late = false;  // reading stopped at the deadline
};

// The path that names standard input.
constexpr std::string_view standardInputPath = "-";

// Read and parse a script file of at most 64 MB (lines of at most 4 MB), refused as soon as
// it is read past either; on failure false, with a one-line error naming the file. Only a
// regular file is read: a folder, a FIFO, a device or a socket is refused before it is
// read, and opening one waits for nothing. "-" is standard input (a pipe, a terminal or a
// file), read until its end or until time's deadline, when reading stops with time->late set.
bool loadScript(const std::string& path, Script& script, std::string& error, ReadingTime* time = nullptr);
// Text from outside (a script word, a path, an argument) as a one-line message shows it:
// every byte that is not part of a printable UTF-8 character as \xNN, and after the first
// 200 bytes only "...".
std::string escapeForMessage(std::string_view text);
// Whether text is text a script may hold: printable UTF-8 characters, blanks and line ends
// (the start of a file: a character cut off at its end counts as text).
bool isScriptText(std::string_view text);
// Read a plain decimal integer (digits, an optional leading '-') that fits a long.
bool parseDecimal(std::string_view text, long& value);

// Writes frame to path as a picture; false with a one-line error.
using PictureWriter = bool (*)(const std::string& path, const Frame& frame, std::string& error);

// Playback position in a script; every host plays scripts with the same delivery rules.
struct ScriptPlayer {
  const Script* script = nullptr;       // the script played, or none
  PictureWriter savePicture = nullptr;  // how its snaps are written
  size_t next = 0;                      // index of the next line to carry out
  long polls = 0;                       // input polls since the previous delivery
};

// Count one input poll; the next event when its `wait N` has come with this poll, else null.
const InputEvent* countScriptPoll(ScriptPlayer& player);
// Polls from now that hand out no event: those before the next event's `wait N` has come
// (as many as there may be when it waits for a wait).
long quietScriptPolls(const ScriptPlayer& player);
// Count polls polls, no more than quietScriptPolls said, none of which hands out an event.
void countQuietScriptPolls(ScriptPlayer& player, long polls);
// The program waits for input: carry out the snaps before the next event and hand that
// event out; null when no event is left (the trailing snaps are carried out all the same).
const InputEvent* playScriptAtWait(ScriptPlayer& player);
// Whether every line has been carried out.
bool scriptFinished(const ScriptPlayer& player);
// The next event to deliver (the snaps before it are passed over); null when none is left.
const ScriptLine* nextScriptEvent(const ScriptPlayer& player);

}  // namespace efield
