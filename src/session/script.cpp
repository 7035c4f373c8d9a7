#include "session/script.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/display.h"
#include "platform/host.h"
#include "platform/keymap.h"
#include "platform/screen.h"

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

// The length of the printable UTF-8 character that starts at text[at]; 0 when the byte
// there starts none: a control character (C0, DEL, and C1, which terminals obey too), a
// stray or missing continuation byte, an overlong form, a surrogate or a code past U+10FFFF.
size_t printableLength(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u; };
  const unsigned lead = byte(0);
  if (lead < 0x80) return lead >= 0x20 && lead != 0x7F;
  const size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (length == 0) return 0;
  unsigned code = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(i) & 0x3F);
  }
  static constexpr unsigned smallest[] = {0, 0, 0xA0, 0x800, 0x10000};  // below: a control or an overlong form
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  return code >= smallest[length] && !surrogate && code <= 0x10FFFF ? length : 0;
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

// The text of a `type` line: one key event per character.
bool parseTypedText(ParseState& state, std::string_view text, Script& script) {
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

// A `press` or `release` line: position and an optional button name.
bool parseButtonEvent(ParseState& state, const std::vector<std::string_view>& words, ScriptLine& event) {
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
  return true;
}

// Whether the command in words takes exactly count arguments; a message if not.
bool takesArguments(ParseState& state, const std::vector<std::string_view>& words, size_t count,
                    const char* what) {
  if (words.size() < count + 1) return fail(state, std::string(words[0]) + " needs " + what);
  if (words.size() > count + 1) return fail(state, "extra argument \"" + escapeForMessage(words[count + 1]) + "\"");
  return true;
}

// A `view` line: the name of a view and on or off.
bool parseViewLine(ParseState& state, const std::vector<std::string_view>& words, ScriptLine& event) {
  if (!takesArguments(state, words, 2, "a view (arrows, map, zeros) and on or off")) return false;
  event.input.kind = InputKind::view;
  if (!parseViewName(words[1], event.input.view))
    return fail(state, "unknown view \"" + escapeForMessage(words[1]) + "\" (arrows, map or zeros)");
  if (words[2] != "on" && words[2] != "off") return fail(state, "a view is on or off, not \"" + escapeForMessage(words[2]) + "\"");
  event.input.shown = words[2] == "on";
  return true;
}

// One line of the script.
bool parseLine(ParseState& state, std::string_view line, Script& script) {
  if (line.find('\0') != std::string_view::npos) return fail(state, "NUL byte");
  std::vector<std::string_view> words = splitWords(line);
  if (words.empty()) return true;
  std::string_view command = words[0];
  ScriptLine event;
  // The rest of the line after the command word and one blank, as it stands.
  const size_t end = size_t(command.data() - line.data()) + command.size();
  const std::string_view rest = line.substr(end < line.size() ? end + 1 : end);
  if (command == "type") return parseTypedText(state, rest, script);
  if (isTaskCommand(command)) {
    std::string why;
    return parseTaskLine(command, rest, script.task, why) || fail(state, why);
  }
  if (command == "student") {
    if (words.size() < 2) return fail(state, "student needs a name");
    script.student = std::string(rest);
    return true;
  }
  if (command == "key") {
    if (!takesArguments(state, words, 1, "a key name")) return false;
    if (!keystrokeForName(words[1], event.input.key)) return fail(state, describeUnknownKey(words[1]));
    event.input.kind = InputKind::key;
  } else if (command == "click") {
    if (!takesArguments(state, words, 2, "X and Y") || !parsePosition(state, words[1], words[2], event)) return false;
    event.input.kind = InputKind::click;
  } else if (command == "press" || command == "release") {
    if (!parseButtonEvent(state, words, event)) return false;
    event.input.kind = command == "press" ? InputKind::press : InputKind::release;
  } else if (command == "view") {
    if (!parseViewLine(state, words, event)) return false;
  } else if (command == "wait") {
    long polls = 0;
    if (!takesArguments(state, words, 1, "a number of polls")) return false;
    if (!parseDecimal(words[1], polls)) return fail(state, "bad number \"" + escapeForMessage(words[1]) + "\"");
    if (polls < 0) return fail(state, "negative wait " + escapeForMessage(words[1]));
    if (state.wait >= 0) return fail(state, "a second wait before one event");
    state.wait = polls;
    state.waitLine = state.line;
    return true;
  } else if (command == "checked") {
    long passed = 0, all = 0;
    if (!takesArguments(state, words, 2, "the checks passed and all") || !parseDecimal(words[1], passed) ||
        !parseDecimal(words[2], all) || passed < 0 || passed > all)
      return fail(state, "checked needs the checks passed and all, 0 ≤ passed ≤ all");
    ++script.checksMade;
    return true;
  } else if (command == "snap") {
    if (!takesArguments(state, words, 1, "a file") || !makeRoom(state, script)) return false;
    ScriptLine snap;
    snap.snap = true;
    snap.line = state.line;
    snap.path = std::string(words[1]);
    script.lines.push_back(snap);
    return true;
  } else {
    return fail(state, "unknown command \"" + escapeForMessage(command) + "\"");
  }
  return addEvent(state, script, event);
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
  static Frame frame;
  renderFrame(frame);
  std::filesystem::path path = snap.path;
  if (!player.script->folder.empty()) path = std::filesystem::path(player.script->folder) / path;
  std::string error;
  if (player.savePicture(path.string(), frame, error)) return;
  std::fprintf(stderr, "efield: line %d: %s\n", snap.line, error.c_str());
  endProgram(2);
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

bool loadScript(const std::string& path, Script& script, std::string& error) {
  const std::string shownPath = escapeForMessage(path);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = shownPath + ": " + std::strerror(errno);
    return false;
  }
  // The file is parsed as it is read; reading stops past the largest script, so that an
  // endless stream (a device, a pipe that never closes) is refused instead of read for ever.
  script = Script{};
  ParseState state;
  std::string lineError;
  state.error = &lineError;
  static char block[65536];
  size_t count, total = 0;
  bool parsed = true;
  while (parsed && total <= largestScriptBytes && (count = std::fread(block, 1, sizeof block, file)) > 0) {
    total += count;
    parsed = readPiece(state, std::string_view(block, count), script);
  }
  const int readError = std::ferror(file) ? errno : 0;
  std::fclose(file);
  if (readError) {
    error = shownPath + ": " + std::strerror(readError);  // a folder fails here, "Is a directory"
  } else if (parsed && total > largestScriptBytes) {
    error = shownPath + ": " + tooLargeScript();
  } else if (!parsed || !readEnd(state, script)) {
    error = shownPath + ": " + lineError;
  } else {
    script.folder = std::filesystem::path(path).parent_path().string();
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
