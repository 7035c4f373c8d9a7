/*
 * Turns script text into parsed lines and holds the results, or the refusals, against tables of
 * expected answers. The two describe functions flatten a parsed script into one short string, so a
 * table row is just a text and the string it must give, and refusals are compared word for word.
 * The file tests write their scripts into a folder of their own and go through loadScript, whose
 * messages put the path or the name of the input before the problem. The last test takes its cases
 * from a table on disk and runs each through both parseScript and loadScript, which must agree.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "folder.h"
#include "platform/keyboard.h"
#include "platform/mousedriver.h"
#include "session/script.h"

namespace efield {

namespace {

// One line of a parsed script in short: "3 key 61/1E", "2 press 1,2 right wait 5", "4 snap a.png".
std::string describe(const ScriptLine& line) {
  // Indexed by the numeric value of InputKind, so the names must stand in the order of its
  // enumerators; a kind added there needs its name here and a case in the switch below. The
  // buttons and the edits further down are indexed the same way.
  static const char* const kinds[] = {"key", "click", "press", "release", "view", "moving", "edit"};
  static const char* const buttons[] = {"left", "right", "middle"};
  const InputEvent& event = line.input;
  char text[200];
  // n is the length written so far, and each later piece is printed at text + n, over the
  // terminating zero of the piece before. A snap line has no input event to show, so its kind is
  // not looked up.
  int n = std::snprintf(text, sizeof text, "%d %s", line.line, line.snap ? "snap" : kinds[int(event.kind)]);
  if (line.snap) {
    n += std::snprintf(text + n, sizeof text - n, " %s", line.path.c_str());
  } else {
    switch (event.kind) {
      case InputKind::key:
        n += std::snprintf(text + n, sizeof text - n, " %02X/%02X", event.key.character, event.key.scanCode);
        break;
      case InputKind::click:
        n += std::snprintf(text + n, sizeof text - n, " %d,%d", event.x, event.y);
        break;
      case InputKind::press:
      case InputKind::release:
        n += std::snprintf(text + n, sizeof text - n, " %d,%d %s", event.x, event.y, buttons[event.button]);
        break;
      case InputKind::view:
        // The view's name is copied into a std::string to give %s a zero-terminated text; the
        // temporary lives until the end of the statement, long enough for snprintf to read it.
        n += std::snprintf(text + n, sizeof text - n, " %s %s", std::string(nameOfView(event.view)).c_str(), event.shown ? "on" : "off");
        break;
      case InputKind::moving:
        n += std::snprintf(text + n, sizeof text - n, " %s", event.shown ? "on" : "off");
        break;
      case InputKind::edit: {
        static const char* const edits[] = {"move", "remove", "edit", "undo", "redo"};
        const ChargeEdit& edit = event.edit;
        // Both points are printed for every edit, used or not, so the tables expect zeros where a
        // command gives none: "remove 5 90" shows as "edit remove 5,90 0,0" and "undo" as "edit
        // undo 0,0 0,0".
        n += std::snprintf(text + n, sizeof text - n, " %s %d,%d %d,%d%s", edits[int(edit.kind)], edit.x, edit.y, edit.toX,
                           edit.toY, edit.grid ? " grid" : "");
        break;
      }
    }
  }
  // A negative wait means that the line had none. Zero is a real wait and must be shown: "wait 0"
  // before "click 1 1" gives "2 click 1,1 wait 0".
  if (line.wait >= 0) std::snprintf(text + n, sizeof text - n, " wait %ld", line.wait);
  return text;
}

// The whole parsed script, its lines joined by "; ".
std::string describe(const Script& script) {
  std::string text;
  // The separator goes in only once text holds something, so an empty script gives an empty string
  // and no "; " stands at either end.
  for (const ScriptLine& event : script.lines) text += (text.empty() ? "" : "; ") + describe(event);
  return text;
}

// A script that must parse, with the string describe gives for it. The numbers in parsed are lines
// of the text, so skipped comments and blank lines still count.
struct GoodScript {
  std::string text;
  const char* parsed;
};

// The less obvious rules in these rows: # opens a comment only at the start of a word and not
// where the key name is due, so "key #" is a key and "a#b.png" a file name. After type and one
// space the whole rest of the line is text, # and trailing spaces included, one event per
// character. A wait goes to the next input event and passes over a snap: with "wait 3", "snap
// x.png", "key a" it lands on the key. Of the events of one type line only the first carries it.
const GoodScript goodScripts[] = {
    {"", ""},
    {"key a", "1 key 61/1E"},
    {"key a\n", "1 key 61/1E"},
    {"  key\tEnter  ", "1 key 0D/1C"},
    {"# a comment\n\n   \n\t# indented comment\nkey Up", "5 key 00/48"},
    {"#key a\nkey b", "2 key 62/30"},
    {"key #", "1 key 23/04"},
    {"key a # a trailing comment", "1 key 61/1E"},
    {"key # # a comment after the key #", "1 key 23/04"},
    {"click 10 20 #here", "1 click 10,20"},
    {"snap a#b.png", "1 snap a#b.png"},
    {"key Shift+Tab", "1 key 00/0F"},
    {"type Hi 5", "1 key 48/23; 1 key 69/17; 1 key 20/39; 1 key 35/06"},
    {"type  x", "1 key 20/39; 1 key 78/2D"},
    {"type #1", "1 key 23/04; 1 key 31/02"},
    {"type a ", "1 key 61/1E; 1 key 20/39"},
    {"  type -", "1 key 2D/0C"},
    {"click 0 0\nclick 639 479", "1 click 0,0; 2 click 639,479"},
    {"click 007 08", "1 click 7,8"},
    {"press 10 20", "1 press 10,20 left"},
    {"press 10 20 right\nrelease 11 21 right", "1 press 10,20 right; 2 release 11,21 right"},
    {"release 1 2 middle\nrelease 3 4 left", "1 release 1,2 middle; 2 release 3,4 left"},
    {"wait 5\nkey a\nkey b", "2 key 61/1E wait 5; 3 key 62/30"},
    {"wait 0\nclick 1 1", "2 click 1,1 wait 0"},
    {"wait 9223372036854775807\nkey a", "2 key 61/1E wait 9223372036854775807"},
    {"wait 3\nsnap x.png\n# between\nkey a", "2 snap x.png; 4 key 61/1E wait 3"},
    {"wait 2\ntype ab", "2 key 61/1E wait 2; 2 key 62/30"},
    {"snap out/first.png\nkey a\nsnap /tmp/last.png", "1 snap out/first.png; 2 key 61/1E; 3 snap /tmp/last.png"},
    {"key a\r\nkey b\r\n", "1 key 61/1E; 2 key 62/30"},
    {"\xEF\xBB\xBFkey a", "1 key 61/1E"},
    {"view arrows on\nview map off\nwait 4\nview zeros on", "1 view arrows on; 2 view map off; 4 view zeros on wait 4"},
    {"snap screen.svg", "1 snap screen.svg"},
    {"moving on\nmoving off", "1 moving on; 2 moving off"},
    {"move 100 200 300 400", "1 edit move 100,200 300,400"},
    {"move 100 200 -9999 9999 grid", "1 edit move 100,200 -9999,9999 grid"},
    {"wait 3\nremove 5 90", "2 edit remove 5,90 0,0 wait 3"},
    {"edit 639 479\nundo\nredo # again", "1 edit edit 639,479 0,0; 2 edit undo 0,0 0,0; 3 edit redo 0,0 0,0"},
};

TEST(ParseScript, ReadsGoodScripts) {
  for (const GoodScript& c : goodScripts) {
    Script script;
    script.lines.resize(3);  // what a script held before is replaced
    std::string error;
    // A refused row ends the whole test here, since there would be no parsed script to compare;
    // the message quotes the row.
    ASSERT_TRUE(parseScript(c.text, script, error)) << '"' << c.text << "\": " << error;
    EXPECT_EQ(describe(script), c.parsed) << '"' << c.text << '"';
  }
}

// A script that must be refused, with the complete message. text is a std::string and not a C
// string because some rows hold a NUL byte and must give their length, as in the 11 bytes of "key
// a\nkey\0b".
struct BadScript {
  std::string text;
  const char* error;
};

// Two kinds of number failure are kept apart: 99999999999999999999 does not fit a long and is a
// bad number, while 4294967296 fits and is outside 0-639. The second row also shows that the range
// is checked on the full value; cut to 32 bits it would be 0 and pass. A wait left without an
// input event is reported at the line of the wait, even when a snap follows it.
const BadScript badScripts[] = {
    {"jump 1 2", "line 1: unknown command \"jump\""},
    {"Key a", "line 1: unknown command \"Key\""},
    {"key a\n\n# comment\nclik 1 2", "line 4: unknown command \"clik\""},
    {"key a\r\nbad\r\n", "line 2: unknown command \"bad\""},
    {"key", "line 1: key needs a key name"},
    {"moving", "line 1: moving needs on or off"},
    {"moving yes", "line 1: moving is on or off, not \"yes\""},
    {"move 1 2 3", "line 1: move needs X Y of the charge and X2 Y2 where it goes"},
    {"move 1 2 3 4 5", "line 1: a move ends in grid or nothing, not \"5\""},
    {"move 1 2 3 4 grid 6", "line 1: extra argument \"6\""},
    {"move 640 2 3 4", "line 1: x 640 is outside 0-639"},
    {"move 1 2 10000 4", "line 1: 10000 is outside -9999 to 9999"},
    {"move 1 2 3 y", "line 1: bad number \"y\""},
    {"remove 1", "line 1: remove needs X and Y of the charge"},
    {"edit 1 480", "line 1: y 480 is outside 0-479"},
    {"undo 1", "line 1: extra argument \"1\""},
    {"key # only", "line 1: extra argument \"only\""},
    {"key a b", "line 1: extra argument \"b\""},
    {"key Foo", "line 1: unknown key \"Foo\" (efield --help lists the key names)"},
    {"key enter", "line 1: unknown key \"enter\", did you mean \"Enter\"?"},
    {"key Escape", "line 1: unknown key \"Escape\", did you mean \"Esc\"?"},
    {"key Ctrl+Up", "line 1: the keyboard gives no keystroke for \"Ctrl+Up\""},
    {"click 1", "line 1: click needs X and Y"},
    {"click", "line 1: click needs X and Y"},
    {"click 1 2 3", "line 1: extra argument \"3\""},
    {"click 640 0", "line 1: x 640 is outside 0-639"},
    {"click 0 480", "line 1: y 480 is outside 0-479"},
    {"click -1 0", "line 1: x -1 is outside 0-639"},
    {"click 1.5 2", "line 1: bad number \"1.5\""},
    {"click +1 2", "line 1: bad number \"+1\""},
    {"click 0x10 2", "line 1: bad number \"0x10\""},
    {"click 1 two", "line 1: bad number \"two\""},
    {"click - 2", "line 1: bad number \"-\""},
    {"click 99999999999999999999 1", "line 1: bad number \"99999999999999999999\""},
    {"click 4294967296 1", "line 1: x 4294967296 is outside 0-639"},
    {"press 1", "line 1: press needs X and Y"},
    {"press 1 2 up", "line 1: unknown button \"up\""},
    {"release 1 2 Left", "line 1: unknown button \"Left\""},
    {"press 1 2 left x", "line 1: extra argument \"x\""},
    {"release 1 900", "line 1: y 900 is outside 0-479"},
    {"wait", "line 1: wait needs a number of polls"},
    {"wait 1 2\nkey a", "line 1: extra argument \"2\""},
    {"wait -3\nkey a", "line 1: negative wait -3"},
    {"wait soon\nkey a", "line 1: bad number \"soon\""},
    {"wait 9223372036854775808\nkey a", "line 1: bad number \"9223372036854775808\""},
    {"wait 5", "line 1: wait with no event after it"},
    {"key a\nwait 5\nsnap x.png\n", "line 2: wait with no event after it"},
    {"wait 1\nwait 2\nkey a", "line 2: a second wait before one event"},
    {"type", "line 1: type needs a text"},
    {"type ", "line 1: type needs a text"},
    {"type caf\xC3\xA9", "line 1: non-ASCII character in type"},
    {"type a\tb", "line 1: character 09h cannot be typed"},
    {"type a\rb", "line 1: character 0Dh cannot be typed"},
    {std::string("key a\nkey\0b", 11), "line 2: NUL byte"},
    {std::string("# \0", 3), "line 1: NUL byte"},
    {"snap", "line 1: snap needs a file"},
    {"snap # no file", "line 1: snap needs a file"},
    {"snap a b", "line 1: extra argument \"b\""},
    {"view", "line 1: view needs a view (arrows, map, zeros, lines) and on or off"},
    {"view map", "line 1: view needs a view (arrows, map, zeros, lines) and on or off"},
    {"view map on now", "line 1: extra argument \"now\""},
    {"view grid on", "line 1: unknown view \"grid\" (arrows, map, zeros or lines)"},
    {"view Map on", "line 1: unknown view \"Map\" (arrows, map, zeros or lines)"},
    {"view map 1", "line 1: a view is on or off, not \"1\""},
};

TEST(ParseScript, NamesTheBadLine) {
  for (const BadScript& c : badScripts) {
    Script script;
    std::string error;
    // The checks here do not stop the test, so one run shows every row that fails.
    EXPECT_FALSE(parseScript(c.text, script, error)) << '"' << c.text << '"';
    EXPECT_EQ(error, c.error) << '"' << c.text << '"';
  }
}

// The whole text must be the number: no plus sign, no spaces, nothing after the digits. Leading
// zeros are allowed and do not mean octal, so "0008" is 8. The largest values in the table need a
// 64-bit long.
TEST(ParseDecimal, TakesPlainDecimalsThatFit) {
  struct Case {
    const char* text;
    bool ok;
    long value;
  } cases[] = {{"0", true, 0},
               {"-0", true, 0},
               {"42", true, 42},
               {"-7", true, -7},
               {"0008", true, 8},
               {"9223372036854775807", true, 9223372036854775807L},
               {"-9223372036854775807", true, -9223372036854775807L},
               {"9223372036854775808", false, 0},
               {"", false, 0},
               {"-", false, 0},
               {"+1", false, 0},
               {" 1", false, 0},
               {"1 ", false, 0},
               {"1e3", false, 0},
               {"--1", false, 0},
               {"\xD9\xA1", false, 0}};
  for (const Case& c : cases) {
    // A value that no row expects, set afresh for each row. It must still be there after a
    // refusal, which shows that parseDecimal leaves its output alone when it fails.
    long value = 12345;
    EXPECT_EQ(parseDecimal(c.text, value), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(value, c.ok ? c.value : 12345) << '"' << c.text << '"';
  }
}

// A folder of its own for the files of one test, removed afterwards.
class ScriptFiles : public InFreshFolder {
 protected:
  void SetUp() override {
    // The base class goes first, because the folder must be there before sub is made in it.
    InFreshFolder::SetUp();
    std::filesystem::create_directories(folder / "sub");
  }
  // Puts text into a file of the test's folder, replacing what the file held, and returns its
  // path. Binary mode keeps \r\n and NUL bytes as given. The stream is a temporary that closes at
  // the end of its statement, so the file is complete when the path is returned. Inside this class
  // the name hides the system call, which is why the pipe test writes ::write.
  std::string write(const std::string& name, const std::string& text) {
    std::ofstream(folder / name, std::ios::binary) << text;
    return (folder / name).string();
  }
};

TEST_F(ScriptFiles, LoadsAScriptAndKeepsItsFolder) {
  std::string path = write("sub/session.txt", "key a\nsnap pic.png\n");
  Script script;
  std::string error;
  ASSERT_TRUE(loadScript(path, script, error)) << error;
  // The snap's path stays as the script wrote it; the folder of the script is kept beside it in
  // script.folder and not joined to it.
  EXPECT_EQ(describe(script), "1 key 61/1E; 2 snap pic.png");
  EXPECT_EQ(script.folder, (folder / "sub").string());
}

TEST_F(ScriptFiles, AScriptInTheCurrentFolderHasAnEmptyFolder) {
  write("here.txt", "key a\n");
  std::filesystem::path previous = std::filesystem::current_path();
  // The current folder belongs to the whole process. It is set back before the first ASSERT, which
  // would leave the test on failure and keep later tests in a folder that is removed.
  std::filesystem::current_path(folder);
  Script script;
  std::string error;
  bool loaded = loadScript("here.txt", script, error);
  std::filesystem::current_path(previous);
  ASSERT_TRUE(loaded) << error;
  EXPECT_EQ(script.folder, "");
}

TEST_F(ScriptFiles, ABadLineNamesTheFileAndTheLine) {
  std::string path = write("bad.txt", "key a\nkey Nope\n");
  Script script;
  std::string error;
  EXPECT_FALSE(loadScript(path, script, error));
  EXPECT_EQ(error, path + ": line 2: unknown key \"Nope\" (efield --help lists the key names)");
}

TEST_F(ScriptFiles, FilesThatCannotBeReadGiveOneLineNamingThem) {
  struct Case {
    std::string path;
    const char* problem;
  } cases[] = {
      {(folder / "missing.txt").string(), "No such file or directory"},
      {(folder / "sub").string(), "Is a directory"},
      {(folder / "sub" / "missing" / "x.txt").string(), "No such file or directory"},
      {"/proc/self/mem", "Input/output error"},  // opens, but its first page cannot be read
      // Refused before they are read: a FIFO without a writer waits for ever, a device
      // never ends or does what its driver does.
      {(folder / "fifo").string(), "not a regular file (a FIFO)"},
      {(folder / "link-to-fifo").string(), "not a regular file (a FIFO)"},
      {"/dev/null", "not a regular file (a device)"},
      {"/dev/zero", "not a regular file (a device)"},
  };
  // The table above holds only paths, so the FIFO and the link may be made after it, but both must
  // exist before the loop. The link has the same expected answer as the FIFO, so the check has to
  // look at what a link leads to.
  ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0644), 0);
  std::filesystem::create_symlink(folder / "fifo", folder / "link-to-fifo");
  for (const Case& c : cases) {
    Script script;
    std::string error;
    EXPECT_FALSE(loadScript(c.path, script, error)) << c.path;
    EXPECT_EQ(error, c.path + ": " + c.problem);
  }
}

// Standard input on a pipe whose writer keeps it open: read up to the deadline, then
// refused with late set; the same pipe closed gives its script.
TEST_F(ScriptFiles, StandardInputIsReadUpToTheDeadline) {
  // Standard input is shared by the whole process, so a copy of the descriptor is kept and put
  // back once both loads are done, before the results are checked.
  const int saved = dup(STDIN_FILENO);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(dup2(ends[0], STDIN_FILENO), STDIN_FILENO);
  // Standard input is now its own copy of the read end, so this one is not needed. The write end
  // stays open, and without an end of input the first load can only stop at its deadline.
  close(ends[0]);
  ASSERT_EQ(::write(ends[1], "key a\n", 6), 6);
  Script script;
  std::string error;
  // The deadline is a point in time and not a duration: it runs from this line, 100 ms ahead, on a
  // clock that does not jump when the system time is set.
  ReadingTime time{std::chrono::steady_clock::now() + std::chrono::milliseconds(100)};
  const bool stillOpen = loadScript("-", script, error, &time);
  // This closes the test's write end, so the next load meets the end of the input. That load has
  // no deadline and would wait for ever if the pipe were still open for writing.
  close(ends[1]);
  ReadingTime noLimit;
  std::string closedError;
  const bool closed = loadScript("-", script, closedError, &noLimit);
  dup2(saved, STDIN_FILENO);
  close(saved);
  EXPECT_FALSE(stillOpen);
  EXPECT_TRUE(time.late);
  EXPECT_EQ(error, "standard input: no end of the script within the time limit");
  EXPECT_TRUE(closed) << closedError;
  EXPECT_FALSE(noLimit.late);
  EXPECT_EQ(script.folder, "");
}

// Text a script may hold, and the start of a file that is not text.
TEST(ScriptText, TellsTextFromBinary) {
  // The row with the NUL gives its length of 6, since a view made from the plain literal would
  // stop before that byte. "\x7F" and "ELF" are two literals because a hex escape takes every hex
  // digit after it and would swallow the E.
  const struct {
    std::string_view bytes;
    bool text;
  } cases[] = {
      {"key Space\r\n\tclick 1 2\n", true},
      {"task Потенциал ‮\n", true},
      {"student \xD0", true},        // a character cut off by the end of the piece read
      {"student \xE2\x80", true},
      {"student \xD0 x", false},     // the same byte inside: a stray lead byte
      {std::string_view("key a\0", 6), false},
      {"\x89PNG\r\n\x1A\n", false},
      {"\x7F" "ELF", false},
      {"\x1B[2J", false},
      {"\xC0\x80", false},           // an overlong NUL
  };
  // The bytes are escaped for the failure message, as some rows hold control characters or broken
  // UTF-8.
  for (const auto& c : cases) EXPECT_EQ(isScriptText(c.bytes), c.text) << escapeForMessage(c.bytes);
}

// One script of the table of hostile scripts that the program and the page both read.
struct HostileScript {
  std::string name;
  std::string answer;  // "plays", or the message that refuses it
  std::string text;
};

// TEXT of the table with its escapes undone.
std::string unescapeTableText(std::string_view text) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (text[i] != '\\' || i + 1 == text.size()) {
      bytes += text[i];
      continue;
    }
    const char code = text[++i];
    // Any other character after a backslash stands for itself, so two backslashes give one, and \*
    // gives a star that is not read as a repeat.
    bytes += code == 'n' ? '\n' : code == 'r' ? '\r' : code == 't' ? '\t' : code == '0' ? '\0' : code;
  }
  return bytes;
}

// The cases of tests/session/hostile_scripts.txt (its head says how they are written).
std::vector<HostileScript> readHostileScripts() {
  // The path is a macro that the build must define. If the file cannot be opened, getline fails at
  // once and the list comes back empty, which the size check of the test below catches.
  std::ifstream file(EFIELD_HOSTILE_SCRIPTS);
  std::vector<HostileScript> cases;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    for (size_t at = 0;;) {
      const size_t end = line.find(" | ", at);
      // On the last field end is npos, and substr cuts the huge length down to the rest of the
      // line. With "a | plays | key a" the fields start at 0, 4 and 12, each 3 past the separator
      // found before it.
      fields.push_back(line.substr(at, end - at));
      if (end == std::string::npos) break;
      at = end + 3;
    }
    // Every case line needs at least a name and an answer, as both fields are read without a
    // check. With nothing after them the script is empty.
    HostileScript c{fields[0], fields[1], ""};
    for (size_t i = 2; i < fields.size(); ++i) {
      const std::string& part = fields[i];
      const size_t star = part.find('*');
      // A piece is a repeat only if digits and nothing else stand before its first star: "3*ab"
      // adds "ababab", while "*a" and "x2*a" are taken literally. This is decided on the raw text,
      // before escapes are undone, so "3\*a" gives the plain text 3*a.
      const bool repeated = star != std::string::npos && star > 0 &&
                            part.find_first_not_of("0123456789") == star;
      const std::string unit = unescapeTableText(repeated ? std::string_view(part).substr(star + 1) : part);
      // The pieces are joined with nothing between them, so line ends must be written as \n in the
      // table. A count of 0 adds nothing.
      for (long n = repeated ? std::stol(part.substr(0, star)) : 1; n > 0; --n) c.text += unit;
    }
    cases.push_back(std::move(c));
  }
  return cases;
}

// Every hostile script gets the same answer from memory (as the page hands it over) and
// from a file, and the one the table gives: refused with its message, or played.
TEST_F(ScriptFiles, HostileScriptsGetTheAnswerOfTheSharedTable) {
  const std::vector<HostileScript> cases = readHostileScripts();
  // Without a least number of cases, a missing or emptied table would let the loop below pass
  // having tested nothing.
  ASSERT_GE(cases.size(), 10u);
  for (const HostileScript& c : cases) {
    Script script;
    std::string error;
    const bool parsed = parseScript(c.text, script, error);
    EXPECT_EQ(parsed ? "plays" : error, c.answer) << c.name << " from memory";
    const std::string path = write("hostile.txt", c.text);
    // script and error still hold what the parse from memory left, so loadScript has to replace
    // both for the comparison to hold.
    const bool loaded = loadScript(path, script, error);
    // A refusal from a file is the table's message with the path in front; "plays" has no prefix.
    EXPECT_EQ(loaded ? "plays" : error, c.answer == "plays" ? "plays" : path + ": " + c.answer) << c.name << " from a file";
  }
}

}  // namespace

}  // namespace efield
