#include "session/script.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>

#include "model/languages.h"
#include "platform/display.h"
#include "platform/host.h"
#include "platform/keymap.h"
#include "platform/screen.h"
#include "platform/views.h"
#include "session/outputfile.h"

namespace efield {

// A script line is a command word and its arguments, separated by blanks (spaces or
// tabs). A line whose first word starts with '#' is a comment, and so is the rest of a
// line from a word that starts with '#' — except the key of a `key` line (`key #` types
// '#') and anything in a `type` line, whose text is taken as it stands.

namespace {

// The parser's limits; the recorder stops at largestScriptEvents, so that what it records
// always plays back. The whole file is never held in memory, only its events and one line.
constexpr size_t largestScriptBytes = size_t(64) << 20;  // a file that never ends is refused
constexpr size_t largestScriptLine = size_t(4) << 20;    // a line of a file without line ends

// The parser's view of the script: the position in the file and the `wait` not yet
// attached to an event.
struct ParseState {
  int line = 0;                  // number of the line being read
  long wait = -1;                // the last `wait` before the next event, or -1
  int waitLine = 0;              // line of that `wait`
  bool recording = false;        // the first line is the recorder's header
  std::string partial;           // the start of a line whose end has not been read yet
  std::string* error = nullptr;  // where the message of a bad line goes
};

// Whether c separates words.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A bad line: the message "line N: what".
bool fail(ParseState& state, const std::string& what) {
  *state.error = "line " + std::to_string(state.line) + ": " + what;
  return false;
}

// The words of a line, up to a comment.
std::vector<std::string_view> splitWords(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    if (isBlank(text[i])) {
      ++i;
      continue;
    }
    size_t start = i;
    while (i < text.size() && !isBlank(text[i])) ++i;
    std::string_view word = text.substr(start, i - start);
    bool keyArgument = words.size() == 1 && words[0] == "key";
    if (word[0] == '#' && !keyArgument) break;
    words.push_back(word);
  }
  return words;
}

// Add byte to text as \xNN.
void appendEscaped(std::string& text, char byte) {
  char code[8];
  std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned char>(byte));
  text += code;
}

// Whether the script has room for one more line; a message if not.
bool makeRoom(ParseState& state, const Script& script) {
  if (script.lines.size() < largestScriptEvents) return true;
  return fail(state, "more than " + std::to_string(largestScriptEvents) + " events, too many for a script");
}

// Whether code is one of the controls of the direction of text (U+061C, U+200E, U+200F,
// U+202A to U+202E, U+2066 to U+2069): shown raw, one turns the rest of a line around.
bool directionControl(unsigned code) {
  return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
         (code >= 0x2066 && code <= 0x2069);
}

// The length of the UTF-8 sequence that lead begins: 1 to 4, 0 for a byte that begins none.
size_t sequenceLength(unsigned lead) {
  if (lead < 0x80) return 1;
  return lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
}

// The length of the UTF-8 character that starts at text[at], with its code; 0 when the
// byte there starts none: a stray or missing continuation byte, an overlong form, a
// surrogate or a code past U+10FFFF.
size_t characterLength(std::string_view text, size_t at, unsigned& code) {
  const auto byte = [&](size_t i) { return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u; };
  const unsigned lead = byte(0);
  const size_t length = sequenceLength(lead);
  if (length == 0) return 0;
  code = lead & (0xFF >> (length == 1 ? 1 : length + 1));
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(i) & 0x3F);
  }
  static constexpr unsigned smallest[] = {0, 0, 0x80, 0x800, 0x10000};  // below: an overlong form
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  return code >= smallest[length] && !surrogate && code <= 0x10FFFF ? length : 0;
}

// Whether code is a control character: C0, DEL, and C1, which terminals obey too.
bool controlCharacter(unsigned code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }

// The length of the printable UTF-8 character that starts at text[at]; 0 when the byte
// there starts none: a control character, a control of the text's direction, or a byte
// that starts no character.
size_t printableLength(std::string_view text, size_t at) {
  unsigned code = 0;
  const size_t length = characterLength(text, at, code);
  return length > 0 && !controlCharacter(code) && !directionControl(code) ? length : 0;
}

// Add event to the script, with the pending `wait` if there is one.
bool addEvent(ParseState& state, Script& script, ScriptLine event) {
  if (!makeRoom(state, script)) return false;
  event.line = state.line;
  event.wait = state.wait;
  state.wait = -1;
  script.lines.push_back(event);
  return true;
}

// Why a key name is refused, with the name it most likely means.
std::string describeUnknownKey(std::string_view name) {
  const std::string shown = "\"" + escapeForMessage(name) + "\"";
  const std::string nearest = nearestKeyName(name);
  if (nearest == name) return "the keyboard gives no keystroke for " + shown;
  if (nearest.empty()) return "unknown key " + shown + " (efield --help lists the key names)";
  return "unknown key " + shown + ", did you mean \"" + nearest + "\"?";
}

// A screen position from two words.
bool parsePosition(ParseState& state, std::string_view xWord, std::string_view yWord, ScriptLine& event) {
  long x = 0, y = 0;
  if (!parseDecimal(xWord, x)) return fail(state, "bad number \"" + escapeForMessage(xWord) + "\"");
  if (!parseDecimal(yWord, y)) return fail(state, "bad number \"" + escapeForMessage(yWord) + "\"");
  if (x < 0 || x >= screenWidth)
    return fail(state, "x " + escapeForMessage(xWord) + " is outside 0-" + std::to_string(screenWidth - 1));
  if (y < 0 || y >= screenHeight)
    return fail(state, "y " + escapeForMessage(yWord) + " is outside 0-" + std::to_string(screenHeight - 1));
  event.input.x = int(x);
  event.input.y = int(y);
  return true;
}

// A line as its command's parser sees it: its words up to a comment, the command word
// first, and the rest of the line after the command word and one blank, as it stands.
struct CommandLine {
  const std::vector<std::string_view>& words;
  std::string_view rest;
};

// The text of a `type` line: one key event per character.
bool parseTypeLine(ParseState& state, const CommandLine& line, Script& script) {
  const std::string_view text = line.rest;
  if (text.empty()) return fail(state, "type needs a text");
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return fail(state, "non-ASCII character in type");
  }
  for (char c : text) {
    ScriptLine event;
    if (!keystrokeForCharacter(c, event.input.key)) {
      char code[8];
      std::snprintf(code, sizeof code, "%02Xh", static_cast<unsigned char>(c));
      return fail(state, std::string("character ") + code + " cannot be typed");
    }
    if (!addEvent(state, script, event)) return false;
  }
  return true;
}

// Whether the command in words takes exactly count arguments; a message if not.
bool takesArguments(ParseState& state, const std::vector<std::string_view>& words, size_t count,
                    std::string_view what) {
  if (words.size() < count + 1) return fail(state, std::string(words[0]) + " needs " + std::string(what));
  if (words.size() > count + 1) return fail(state, "extra argument \"" + escapeForMessage(words[count + 1]) + "\"");
  return true;
}

// A `key` line: one keystroke by its name.
bool parseKeyLine(ParseState& state, const CommandLine& line, Script& script) {
  ScriptLine event;
  if (!takesArguments(state, line.words, 1, "a key name")) return false;
  if (!keystrokeForName(line.words[1], event.input.key)) return fail(state, describeUnknownKey(line.words[1]));
  event.input.kind = InputKind::key;
  return addEvent(state, script, event);
}

// A `click` line: a press and a release of the left button at a position.
bool parseClickLine(ParseState& state, const CommandLine& line, Script& script) {
  ScriptLine event;
  if (!takesArguments(state, line.words, 2, "X and Y") || !parsePosition(state, line.words[1], line.words[2], event))
    return false;
  event.input.kind = InputKind::click;
  return addEvent(state, script, event);
}

// A `press` or `release` line: position and an optional button name.
bool parseButtonLine(ParseState& state, const CommandLine& line, Script& script) {
  const std::vector<std::string_view>& words = line.words;
  ScriptLine event;
  if (words.size() < 3) return fail(state, std::string(words[0]) + " needs X and Y");
  if (words.size() > 4) return fail(state, "extra argument \"" + escapeForMessage(words[4]) + "\"");
  if (!parsePosition(state, words[1], words[2], event)) return false;
  if (words.size() == 4) {
    static const char* const buttons[] = {"left", "right", "middle"};
    event.input.button = -1;
    for (int b = 0; b < 3; ++b) {
      if (words[3] == buttons[b]) event.input.button = b;
    }
    if (event.input.button < 0) return fail(state, "unknown button \"" + escapeForMessage(words[3]) + "\"");
  }
  event.input.kind = words[0] == "press" ? InputKind::press : InputKind::release;
  return addEvent(state, script, event);
}

// A `view` line: the name of a view and on or off.
bool parseViewLine(ParseState& state, const CommandLine& line, Script& script) {
  const std::vector<std::string_view>& words = line.words;
  ScriptLine event;
  if (!takesArguments(state, words, 2, "a view (" + joinViewNames(", ", ", ") + ") and on or off")) return false;
  event.input.kind = InputKind::view;
  if (!parseViewName(words[1], event.input.view))
    return fail(state, "unknown view \"" + escapeForMessage(words[1]) + "\" (" + joinViewNames(", ", " or ") + ")");
  if (words[2] != "on" && words[2] != "off") return fail(state, "a view is on or off, not \"" + escapeForMessage(words[2]) + "\"");
  event.input.shown = words[2] == "on";
  return addEvent(state, script, event);
}

// A `moving` line: the "Move charges" switch on or off.
bool parseMovingLine(ParseState& state, const CommandLine& line, Script& script) {
  const std::vector<std::string_view>& words = line.words;
  ScriptLine event;
  if (!takesArguments(state, words, 1, "on or off")) return false;
  if (words[1] != "on" && words[1] != "off") return fail(state, "moving is on or off, not \"" + escapeForMessage(words[1]) + "\"");
  event.input.kind = InputKind::moving;
  event.input.shown = words[1] == "on";
  return addEvent(state, script, event);
}

// Where a charge is put down: any pixel, the screen's or beyond it (which removes it).
bool parseTarget(ParseState& state, std::string_view xWord, std::string_view yWord, ChargeEdit& edit) {
  long x = 0, y = 0;
  constexpr long farthest = 9999;
  for (const auto& [word, value] : {std::pair{xWord, &x}, std::pair{yWord, &y}}) {
    if (!parseDecimal(word, *value)) return fail(state, "bad number \"" + escapeForMessage(word) + "\"");
    if (*value < -farthest || *value > farthest)
      return fail(state, escapeForMessage(word) + " is outside -" + std::to_string(farthest) + " to " + std::to_string(farthest));
  }
  edit.toX = int(x);
  edit.toY = int(y);
  return true;
}

// An edit of the charges: `move X Y X2 Y2 [grid]`, `remove X Y`, `edit X Y`, `undo`, `redo`.
bool parseEditLine(ParseState& state, const CommandLine& line, Script& script) {
  const std::vector<std::string_view>& words = line.words;
  ScriptLine event;
  ChargeEdit& edit = event.input.edit;
  event.input.kind = InputKind::edit;
  if (words[0] == "undo" || words[0] == "redo") {
    if (!takesArguments(state, words, 0, "nothing")) return false;
    edit.kind = words[0] == "undo" ? EditKind::undo : EditKind::redo;
    return addEvent(state, script, event);
  }
  if (words[0] == "move") {
    const bool grid = words.size() >= 6 && words[5] == "grid";
    if (words.size() >= 6 && !grid) return fail(state, "a move ends in grid or nothing, not \"" + escapeForMessage(words[5]) + "\"");
    if (!takesArguments(state, words, grid ? 5 : 4, "X Y of the charge and X2 Y2 where it goes") ||
        !parsePosition(state, words[1], words[2], event) || !parseTarget(state, words[3], words[4], edit))
      return false;
    edit.kind = EditKind::move;
    edit.grid = grid;
  } else {
    if (!takesArguments(state, words, 2, "X and Y of the charge") || !parsePosition(state, words[1], words[2], event))
      return false;
    edit.kind = words[0] == "remove" ? EditKind::remove : EditKind::edit;
  }
  edit.x = event.input.x;
  edit.y = event.input.y;
  return addEvent(state, script, event);
}

// A `wait` line: the polls before the next event.
bool parseWaitLine(ParseState& state, const CommandLine& line, Script&) {
  long polls = 0;
  if (!takesArguments(state, line.words, 1, "a number of polls")) return false;
  if (!parseDecimal(line.words[1], polls)) return fail(state, "bad number \"" + escapeForMessage(line.words[1]) + "\"");
  if (polls < 0) return fail(state, "negative wait " + escapeForMessage(line.words[1]));
  if (state.wait >= 0) return fail(state, "a second wait before one event");
  state.wait = polls;
  state.waitLine = state.line;
  return true;
}

// A `snap` line: the screen into a file.
bool parseSnapLine(ParseState& state, const CommandLine& line, Script& script) {
  if (!takesArguments(state, line.words, 1, "a file") || !makeRoom(state, script)) return false;
  ScriptLine snap;
  snap.snap = true;
  snap.line = state.line;
  snap.path = std::string(line.words[1]);
  script.lines.push_back(snap);
  return true;
}

// A `task` or `check` line: a line of the lesson's task (session/task).
bool parseTaskCommand(ParseState& state, const CommandLine& line, Script& script) {
  std::string why;
  return parseTaskLine(line.words[0], line.rest, script.task, why) || fail(state, why);
}

// A `student` line: who handed the session in.
bool parseStudentLine(ParseState& state, const CommandLine& line, Script& script) {
  if (line.words.size() < 2) return fail(state, "student needs a name");
  if (!script.student.empty()) return fail(state, "a second student line");
  script.student = std::string(line.rest);
  return true;
}

// A `checked` line: a Check the student made, counted and played as nothing.
bool parseCheckedLine(ParseState& state, const CommandLine& line, Script& script) {
  long passed = 0, all = 0;
  if (!takesArguments(state, line.words, 2, "the checks passed and all") || !parseDecimal(line.words[1], passed) ||
      !parseDecimal(line.words[2], all) || passed < 0 || passed > all)
    return fail(state, "checked needs the checks passed and all, 0 ≤ passed ≤ all");
  // A Check is made by a keystroke: no session has more of them than events.
  if (size_t(script.checksMade) == largestScriptEvents)
    return fail(state, "more than " + std::to_string(largestScriptEvents) + " checked lines, too many for a script");
  ++script.checksMade;
  return true;
}

// The forms of each command as efield --help lists them.
constexpr HelpEntry keyHelp[] = {{"key K", "one keystroke: a character (5, -, a, A, #) or a key name"}};
constexpr HelpEntry typeHelp[] = {{"type TEXT", "each character of TEXT as one keystroke"}};
constexpr HelpEntry clickHelp[] = {{"click X Y", "left click at X 0-639, Y 0-479"}};
constexpr HelpEntry buttonHelp[] = {
    {"press X Y [BUTTON], release X Y [BUTTON]", "one button event; BUTTON is left (the default), right or middle"}};
constexpr HelpEntry waitHelp[] = {{"wait N", "deliver the next event at the N-th input poll after the one before"}};
constexpr HelpEntry snapHelp[] = {
    {"snap FILE", "write the screen to FILE (PNG, or SVG for a name ending in .svg), relative to the script's folder"}};
// {views} stands for the names of the views.
constexpr HelpEntry viewHelp[] = {{"view V on|off", "show view V ({views}) or take it away"}};
constexpr HelpEntry movingHelp[] = {{"moving on|off", "the \"Move charges\" switch: a charge follows a drag, a click opens its value"}};
constexpr HelpEntry moveHelp[] = {{"move X Y X2 Y2 [grid]",
                                   "put the charge at X Y down at X2 Y2 (onto the grid: nearest crossing); out of the work area removes it"}};
constexpr HelpEntry removeHelp[] = {{"remove X Y", "take the charge at X Y away; the later ones keep their order"}};
constexpr HelpEntry editHelp[] = {{"edit X Y", "ask the value of the charge at X Y anew (Esc keeps it, 0 removes it)"}};
constexpr HelpEntry undoHelp[] = {{"undo", "take the last change of the charges back (placed, moved, valued, removed, cleared)"}};
constexpr HelpEntry redoHelp[] = {{"redo", "make the change undone last again"}};
// {languages} stands for the names of the languages, as --lang takes them.
constexpr HelpEntry taskHelp[] = {{"task [{languages}] TEXT", "a line of the task's text (in that language, or in all)"}};
constexpr HelpEntry checkHelp[] = {
    {"check charges N [M]", "N charges placed (or N to M)"},
    {"check total V [± T]", "the typed values add up to V"},
    {"check potential X Y [=] V ± T", "the potential at (X, Y)"},
    {"check field X Y zero ± T", "the field strength at (X, Y) is at most T"},
    {"check field X Y strength [=] S ± T", ""},
    {"check field X Y direction [=] D ± T", "D in degrees counter-clockwise from right"},
    {"check equipotential X Y X Y ... ± T", "the potentials at the points at most T apart"},
    {"check equipotential X Y X Y ... = V ± T", "the potential at every point V ± T"},
    {"check drawn fieldlines", "field lines drawn for the charges now"},
    {"check drawn equipotential U", "the line of typed potential U drawn for them"},
    {"check kept", "the lesson's charges are still there"},
};
constexpr HelpEntry studentHelp[] = {{"student NAME", "who handed it in"}};
constexpr HelpEntry checkedHelp[] = {{"checked P N", "a Check the student made (P of N passed); plays as nothing"}};

// One command of the script language: its word, its parser, and its help.
struct ScriptCommand {
  std::string_view name;
  bool (*parse)(ParseState& state, const CommandLine& line, Script& script);
  ScriptSection section;             // where the help lists it
  std::span<const HelpEntry> help;   // its forms; none when the command before documents it too
  size_t helpColumn = 21;            // where the help's text of a form starts
};

// The script language: every command a line may begin with, in the order of the help.
// README.md (the table of script lines) and packaging/efield.1 (SCRIPTS, TASKS) describe
// these commands too; a test fails when they name others.
constexpr ScriptCommand scriptCommands[] = {
    {"key", parseKeyLine, ScriptSection::input, keyHelp},
    {"type", parseTypeLine, ScriptSection::input, typeHelp},
    {"click", parseClickLine, ScriptSection::input, clickHelp},
    {"press", parseButtonLine, ScriptSection::input, buttonHelp},
    {"release", parseButtonLine, ScriptSection::input, {}},
    {"wait", parseWaitLine, ScriptSection::input, waitHelp},
    {"snap", parseSnapLine, ScriptSection::input, snapHelp},
    {"view", parseViewLine, ScriptSection::input, viewHelp},
    {"moving", parseMovingLine, ScriptSection::input, movingHelp},
    {"move", parseEditLine, ScriptSection::input, moveHelp},
    {"remove", parseEditLine, ScriptSection::input, removeHelp},
    {"edit", parseEditLine, ScriptSection::input, editHelp},
    {"undo", parseEditLine, ScriptSection::input, undoHelp},
    {"redo", parseEditLine, ScriptSection::input, redoHelp},
    {"task", parseTaskCommand, ScriptSection::task, taskHelp},
    {"check", parseTaskCommand, ScriptSection::task, checkHelp, 36},
    {"student", parseStudentLine, ScriptSection::handedIn, studentHelp},
    {"checked", parseCheckedLine, ScriptSection::handedIn, checkedHelp},
};

// One line of the script.
bool parseLine(ParseState& state, std::string_view line, Script& script) {
  if (line.find('\0') != std::string_view::npos) return fail(state, "NUL byte");
  std::vector<std::string_view> words = splitWords(line);
  if (words.empty()) return true;
  std::string_view command = words[0];
  const size_t end = size_t(command.data() - line.data()) + command.size();
  const CommandLine commandLine{words, line.substr(end < line.size() ? end + 1 : end)};
  for (const ScriptCommand& known : scriptCommands) {
    if (known.name == command) return known.parse(state, commandLine, script);
  }
  return fail(state, "unknown command \"" + escapeForMessage(command) + "\"");
}

// A line of more than largestScriptLine bytes before its line end.
bool failTooLong(ParseState& state) {
  return fail(state, "longer than " + std::to_string(largestScriptLine >> 20) + " MB, too long for a line");
}

// Why a script of more than largestScriptBytes is refused.
std::string tooLargeScript() {
  return "larger than " + std::to_string(largestScriptBytes >> 20) + " MB, too large for a script";
}

// The next whole line of the file, without its line end. The first line may begin with
// the byte-order mark some editors write, and it tells whether the file is a recording.
bool readLine(ParseState& state, std::string_view line, Script& script) {
  ++state.line;
  if (line.size() > largestScriptLine) return failTooLong(state);
  if (state.line == 1) {
    if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    state.recording = line.substr(0, recordingHeader.size()) == recordingHeader;
  }
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return parseLine(state, line, script);
}

// Parse the whole lines of the next piece of the file and keep the start of the last one.
bool readPiece(ParseState& state, std::string_view piece, Script& script) {
  for (size_t end; (end = piece.find('\n')) != std::string_view::npos; piece.remove_prefix(end + 1)) {
    bool parsed;
    if (state.partial.empty()) {
      parsed = readLine(state, piece.substr(0, end), script);
    } else {
      state.partial.append(piece.substr(0, end));
      parsed = readLine(state, state.partial, script);
      state.partial.clear();
    }
    if (!parsed) return false;
  }
  // A line without its end yet is refused as soon as it is too long, not when it ends.
  if (state.partial.size() + piece.size() <= largestScriptLine) {
    state.partial.append(piece);
    return true;
  }
  ++state.line;
  return failTooLong(state);
}

// The end of the file: its last line if it has no line end, and the `wait` it may leave
// without an event. A recording always ends its lines and writes a `wait` with its event,
// so it was cut off there while it was written (the program was killed, the disk was
// full): it plays up to its last whole event, and script.cut says where it was cut.
bool readEnd(ParseState& state, Script& script) {
  const int lastWhole = state.line;
  if (lastWhole == 0) state.recording = state.partial.substr(0, recordingHeader.size()) == recordingHeader;
  if (!state.recording) {
    if (!state.partial.empty() && !readLine(state, state.partial, script)) return false;
    if (state.wait < 0) return true;
    state.line = state.waitLine;
    return fail(state, "wait with no event after it");
  }
  // The first line that is lost names the cut.
  if (state.wait >= 0) {
    script.cut = "line " + std::to_string(state.waitLine) + " is a wait with no event after it";
  } else if (!state.partial.empty()) {
    script.cut = "line " + std::to_string(lastWhole + 1) + " is cut off";
  }
  if (!script.cut.empty()) script.cut = "the recording was cut off (" + script.cut + "); it plays up to the line before";
  return true;
}

// The index of the first event at or after line from; the end of the script if none.
size_t nextEvent(const Script& script, size_t from) {
  while (from < script.lines.size() && script.lines[from].snap) ++from;
  return from;
}

// Write the screen shown now to the file of a snap line; a failure ends the program.
void takeSnap(const ScriptPlayer& player, const ScriptLine& snap) {
  // On the heap: a frame is too large for the page's stack, and a snap is rare enough.
  const auto frame = std::make_unique<Frame>();
  renderFrame(*frame);
  std::filesystem::path path = snap.path;
  if (!player.script->folder.empty()) path = std::filesystem::path(player.script->folder) / path;
  std::string error;
  if (player.savePicture(path.string(), *frame, error)) return;
  std::fprintf(stderr, "efield: line %d: %s\n", snap.line, error.c_str());
  endProgram(2);
}

// The script file at path open for reading, or -1 with the reason: only a regular file, and
// opened so that opening waits for nothing (a FIFO without a writer would wait for ever)
// and takes no terminal.
int openScriptFile(const std::string& path, std::string& reason) {
  struct stat status{};
  if (stat(path.c_str(), &status) != 0) {
    reason = std::strerror(errno);
    return -1;
  }
  if (!S_ISREG(status.st_mode)) {
    reason = describeNotRegular(status.st_mode);
    return -1;
  }
  const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (file < 0) {
    reason = std::strerror(errno);
    return -1;
  }
  // Put there in place of the file between the two looks.
  if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
    reason = describeNotRegular(status.st_mode);
    close(file);
    return -1;
  }
  return file;
}

// Wait until file has something to read (or its end) or the deadline passes; false then.
bool waitForInput(int file, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    int wait = -1;
    if (deadline != std::chrono::steady_clock::time_point::max()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      wait = int(std::min<long long>(left.count(), INT_MAX));
    }
    pollfd waiting{file, POLLIN, 0};
    const int ready = poll(&waiting, 1, wait);
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return true;  // the read says what is wrong
  }
}

// Carry out the snap lines from the playback position up to index end.
void takeSnapsBefore(ScriptPlayer& player, size_t end) {
  for (; player.next < end; ++player.next) takeSnap(player, player.script->lines[player.next]);
}

// Carry out the snaps before the event at index event, hand it out and count anew.
const InputEvent* handOutAt(ScriptPlayer& player, size_t event) {
  takeSnapsBefore(player, event);
  player.next = event + 1;
  player.polls = 0;
  return &player.script->lines[event].input;
}

}  // namespace

std::string escapeForMessage(std::string_view text) {
  constexpr size_t shownBytes = 200;
  const size_t end = std::min(text.size(), shownBytes);
  std::string shown;
  size_t i = 0;
  while (i < end) {
    const size_t length = printableLength(text, i);
    if (length == 0) {
      appendEscaped(shown, text[i++]);
    } else if (i + length <= end) {
      shown.append(text.substr(i, length));
      i += length;
    } else {
      break;  // a character the cut would split is left out whole
    }
  }
  if (i < text.size()) shown += "...";
  return shown;
}

bool isScriptText(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    unsigned code = 0;
    const size_t length = characterLength(text, i, code);
    if (length > 0 && (!controlCharacter(code) || code == '\t' || code == '\r' || code == '\n')) {
      i += length;
      continue;
    }
    // A character the end cuts: a lead byte and continuation bytes up to the end.
    const size_t wanted = sequenceLength(static_cast<unsigned char>(text[i]));
    if (wanted < 2 || i + wanted <= text.size()) return false;
    for (size_t j = i + 1; j < text.size(); ++j)
      if ((static_cast<unsigned char>(text[j]) & 0xC0) != 0x80) return false;
    return true;
  }
  return true;
}

std::vector<std::string_view> scriptCommandNames() {
  std::vector<std::string_view> names;
  for (const ScriptCommand& command : scriptCommands) names.push_back(command.name);
  return names;
}

std::string describeScriptCommands(ScriptSection section) {
  std::string described;
  for (const ScriptCommand& command : scriptCommands) {
    if (command.section != section) continue;
    for (HelpEntry entry : command.help) {
      std::string usage(entry.usage), text(entry.text);
      constexpr std::string_view languagesMark = "{languages}", viewsMark = "{views}";
      if (const size_t at = usage.find(languagesMark); at != std::string::npos)
        usage.replace(at, languagesMark.size(), joinLanguageNames("|", "|"));
      if (const size_t at = text.find(viewsMark); at != std::string::npos)
        text.replace(at, viewsMark.size(), joinViewNames(", ", ", "));
      entry.usage = usage;
      entry.text = text;
      described += formatHelpEntry(entry, command.helpColumn);
    }
  }
  return described;
}

std::string formatHelpEntry(const HelpEntry& entry, size_t column) {
  constexpr size_t width = 80;
  // The width of text on a terminal: one column for each UTF-8 character.
  const auto columns = [](std::string_view text) {
    return size_t(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
  };
  std::string lines = "  " + std::string(entry.usage);
  size_t used = columns(lines);
  if (entry.text.empty()) return lines + "\n";
  if (used + 2 > column) {
    lines += "\n";
    used = 0;
  }
  lines.append(column - used, ' ');
  used = column;
  bool lineStart = true;
  for (size_t at = 0; at < entry.text.size();) {
    const size_t blank = std::min(entry.text.find(' ', at), entry.text.size());
    const std::string_view word = entry.text.substr(at, blank - at);
    at = blank + 1;
    if (!lineStart && used + 1 + columns(word) > width) {
      lines += "\n" + std::string(column, ' ');
      used = column;
      lineStart = true;
    }
    if (!lineStart) {
      lines += ' ';
      ++used;
    }
    lines += word;
    used += columns(word);
    lineStart = false;
  }
  return lines + "\n";
}

bool parseDecimal(std::string_view text, long& value) {
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty()) return false;
  long result = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    int digit = c - '0';
    if (result > (LONG_MAX - digit) / 10) return false;
    result = result * 10 + digit;
  }
  value = negative ? -result : result;
  return true;
}

bool parseScript(std::string_view text, Script& script, std::string& error) {
  script = Script{};
  if (text.size() > largestScriptBytes) {
    error = tooLargeScript();
    return false;
  }
  ParseState state;
  state.error = &error;
  return readPiece(state, text, script) && readEnd(state, script);
}

bool loadScript(const std::string& path, Script& script, std::string& error, ReadingTime* time) {
  const bool standardInput = path == standardInputPath;
  const std::string shownPath = standardInput ? "standard input" : escapeForMessage(path);
  script = Script{};
  const int file = standardInput ? STDIN_FILENO : openScriptFile(path, error);
  if (file < 0) {
    error = shownPath + ": " + error;
    return false;
  }
  // The file is parsed as it is read; reading stops past the largest script, so that an
  // endless stream (a pipe that never closes) is refused instead of read for ever, and
  // standard input is waited for up to the deadline only.
  ParseState state;
  std::string lineError;
  state.error = &lineError;
  std::vector<char> block(65536);
  size_t total = 0;
  bool parsed = true;
  int readError = 0;
  while (parsed && total <= largestScriptBytes) {
    if (standardInput && time && !waitForInput(file, time->deadline)) {
      time->late = true;
      break;
    }
    const ssize_t count = read(file, block.data(), block.size());
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (count <= 0) {
      readError = count < 0 ? errno : 0;
      break;
    }
    total += size_t(count);
    parsed = readPiece(state, std::string_view(block.data(), size_t(count)), script);
  }
  if (!standardInput) close(file);
  if (time && time->late) {
    error = shownPath + ": no end of the script within the time limit";
  } else if (readError) {
    error = shownPath + ": " + std::strerror(readError);
  } else if (parsed && total > largestScriptBytes) {
    error = shownPath + ": " + tooLargeScript();
  } else if (!parsed || !readEnd(state, script)) {
    error = shownPath + ": " + lineError;
  } else {
    if (!standardInput) script.folder = std::filesystem::path(path).parent_path().string();
    return true;
  }
  script.lines.clear();
  return false;
}

const InputEvent* countScriptPoll(ScriptPlayer& player) {
  ++player.polls;
  if (!player.script) return nullptr;
  size_t event = nextEvent(*player.script, player.next);
  if (event < player.script->lines.size() && player.script->lines[event].wait >= 0 &&
      player.polls >= player.script->lines[event].wait) {
    return handOutAt(player, event);
  }
  return nullptr;
}

long quietScriptPolls(const ScriptPlayer& player) {
  if (!player.script) return LONG_MAX;
  const size_t event = nextEvent(*player.script, player.next);
  if (event == player.script->lines.size() || player.script->lines[event].wait < 0) return LONG_MAX;
  const long left = player.script->lines[event].wait - player.polls - 1;
  return left > 0 ? left : 0;
}

void countQuietScriptPolls(ScriptPlayer& player, long polls) { player.polls += polls; }

const InputEvent* playScriptAtWait(ScriptPlayer& player) {
  if (!player.script) return nullptr;
  size_t event = nextEvent(*player.script, player.next);
  if (event == player.script->lines.size()) {
    takeSnapsBefore(player, event);
    return nullptr;
  }
  return handOutAt(player, event);
}

bool scriptFinished(const ScriptPlayer& player) {
  return !player.script || player.next >= player.script->lines.size();
}

const ScriptLine* nextScriptEvent(const ScriptPlayer& player) {
  if (!player.script) return nullptr;
  const size_t event = nextEvent(*player.script, player.next);
  return event < player.script->lines.size() ? &player.script->lines[event] : nullptr;
}

}  // namespace efield
