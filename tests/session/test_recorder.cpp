#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/keymap.h"
#include "session/recorder.h"
#include "session/script.h"
#include "folder.h"
#include "fulldisk.h"
#include "scenario.h"

namespace efield {

namespace {

namespace fs = std::filesystem;

// Every test runs in a fresh folder of its own, where its recordings go.
class Recorder : public InFreshFolder {
 protected:
  void TearDown() override {
    closeRecording();
    InFreshFolder::TearDown();
  }
};

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// What a recording holds after its header line.
std::string recordedBody(const std::string& path) {
  const std::string text = readFile(path);
  return text.substr(text.find('\n') + 1);
}

// Start a recording into a new file.
void startRecordingInto(const std::string& path) {
  std::string error;
  ASSERT_TRUE(openRecording(path, false, error)) << error;
  startRecording();
}

// The screen a run ended on and how it ended.
struct Outcome {
  ScenarioResult result;
  std::vector<uint8_t> pixels;  // the screen, row after row
  int width = 0, height = 0;
};

// The outcome of a run that has just ended.
Outcome outcomeOf(const ScenarioResult& result) {
  static Frame frame;
  renderFrame(frame);
  Outcome outcome{result, {}, frame.width, frame.height};
  for (int y = 0; y < frame.height; ++y) outcome.pixels.insert(outcome.pixels.end(), frame.pixels[y], frame.pixels[y] + frame.width);
  return outcome;
}

// Whether two runs ended alike, on the same screen pixel for pixel.
::testing::AssertionResult endAlike(const Outcome& a, const Outcome& b) {
  if (a.result.status != b.result.status || a.result.message != b.result.message)
    return ::testing::AssertionFailure() << "one run ended with " << a.result.status << " \"" << a.result.message
                                         << "\", the other with " << b.result.status << " \"" << b.result.message << "\"";
  if (a.width != b.width || a.height != b.height)
    return ::testing::AssertionFailure() << "screens of " << a.width << "x" << a.height << " and " << b.width << "x" << b.height;
  long differing = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) differing += a.pixels[i] != b.pixels[i];
  if (differing) return ::testing::AssertionFailure() << differing << " pixels differ";
  return ::testing::AssertionSuccess();
}

// The beginning of a session: a dipole of +95 and -95, and the field-line command. Its
// run draws 16 lines from the positive charge, well over a thousand steps.
const std::string dipoleSession =
    "key Space\n"
    "click 203 283\ntype 95\nkey Enter\n"
    "click 437 277\ntype -95\nkey Enter\n"
    "click 165 30\n";

// A session, and for one stopped while the program was busy, the lines that stop it as
// the recording has them and the same stop one poll later.
struct Session {
  const char* name;
  std::string script;
  const char* busyStop;   // lines of the recording that stop the run, or nullptr
  const char* laterStop;  // the stop one poll later
};

// The run polls the Stop area and then the keyboard after every step: a click is seen at
// an even poll, a key at an odd one, and one poll later the run takes one step more.
const Session sessions[] = {
    {"a field-line run that ends by itself", dipoleSession, nullptr, nullptr},
    {"a field-line run stopped by a click on Stop", dipoleSession + "wait 200\nclick 600 30\n",
     "wait 200\nclick 600 30\n", "wait 201\nclick 600 30\n"},
    {"a field-line run stopped by a key, which the next prompt reads",
     dipoleSession + "wait 201\nkey 7\nclick 320 420\nkey Enter\n", "wait 201\nkey 7\n", "wait 202\nkey 7\n"},
    {"an equipotential run whose first pass a key ends",
     "key Space\nclick 250 300\ntype 40\nkey Enter\nclick 390 300\ntype -20\nkey Enter\n"
     "click 270 30\ntype 10\nkey Enter\nwait 201\nkey Space\n",
     nullptr, nullptr},
    {"clicks during a prompt, a charge taken back, the right button, the help dialog",
     "key Space\nclick 300 200\ntype 5\nclick 100 300\nwait 50\nkey Enter\ntype -3\nkey Enter\n"
     "click 200 400\nkey Enter\npress 400 300 right\nrelease 400 300 right\n"
     "click 60 30\nclick 260 265\nclick 320 365\n",
     nullptr, nullptr},
    {"the views turned on in the middle of a field-line run and one taken away after it",
     dipoleSession + "wait 150\nview map on\nwait 150\nview arrows on\nview zeros on\nview map off\nview map on\n"
                     "view arrows off\n",
     nullptr, nullptr},
};

TEST_F(Recorder, ARecordingPlayedBackEndsOnTheSameScreen) {
  for (const Session& session : sessions) {
    SCOPED_TRACE(session.name);
    startRecordingInto("session.txt");
    const Outcome recorded = outcomeOf(runScenario(session.script));
    closeRecording();
    EXPECT_EQ(recorded.result.status, 3);
    const std::string recording = readFile("session.txt");
    EXPECT_TRUE(endAlike(outcomeOf(runScenario(recording)), recorded)) << recording;
    if (session.busyStop) {
      // The stop came while the run was busy and is written with its poll; played at
      // the next poll, it ends the run on another screen.
      const size_t at = recording.find(session.busyStop);
      ASSERT_NE(at, std::string::npos) << recording;
      std::string later = recording;
      later.replace(at, std::strlen(session.busyStop), session.laterStop);
      EXPECT_FALSE(endAlike(outcomeOf(runScenario(later)), recorded)) << "the stop one poll later changes nothing";
    }
    fs::remove("session.txt");
  }
}

// Steps of a session as the recorder sees them: p a poll, w a wait, k a key arriving.
struct CountCase {
  const char* steps;
  const char* recorded;
};

const CountCase countCases[] = {
    {"pppk", "wait 3\nkey a\n"},
    {"wk", "key a\n"},
    {"ppwk", "key a\n"},
    // Waited since the last event: played back, the event comes at that wait.
    {"pwppk", "key a\n"},
    // The count starts again at each event, and so does the wait.
    {"ppkpk", "wait 2\nkey a\nwait 1\nkey a\n"},
    {"wkppk", "key a\nwait 2\nkey a\n"},
    {"pkwk", "wait 1\nkey a\nkey a\n"},
};

TEST_F(Recorder, WritesAWaitOnlyBeforeAnEventThatCameWhileTheProgramWasBusy) {
  InputEvent key;
  ASSERT_TRUE(keystrokeForName("a", key.key));
  for (const CountCase& c : countCases) {
    startRecordingInto("counts.txt");
    for (const char* step = c.steps; *step; ++step) {
      if (*step == 'p') countRecordedPoll(1);
      if (*step == 'w') countRecordedWait();
      if (*step == 'k') recordEvent(key);
    }
    EXPECT_EQ(recordedBody("counts.txt"), c.recorded) << c.steps;
    closeRecording();
    fs::remove("counts.txt");
  }
}

// An event of each kind and the line it is written as.
struct LineCase {
  InputEvent event;
  const char* line;
};

InputEvent keyEvent(uint8_t character, uint8_t scanCode) { return InputEvent{.key = Keystroke{character, scanCode}}; }

InputEvent viewEvent(View view, bool shown) { return InputEvent{.kind = InputKind::view, .view = view, .shown = shown}; }

InputEvent mouseEvent(InputKind kind, int x, int y, int button) {
  return InputEvent{.kind = kind, .x = x, .y = y, .button = button};
}

const LineCase lineCases[] = {
    {keyEvent('a', 0x1E), "key a"},
    {keyEvent('A', 0x1E), "key A"},
    {keyEvent('#', 0x04), "key #"},
    {keyEvent(' ', 0x39), "key Space"},
    {keyEvent(0x0D, 0x1C), "key Enter"},
    {keyEvent(0x08, 0x0E), "key Backspace"},
    {keyEvent(0x00, 0x0F), "key Shift+Tab"},
    {keyEvent(0x01, 0x1E), "key Ctrl+a"},
    {keyEvent(0x00, 0x2D), "key Alt+x"},
    {keyEvent(0x00, 0x3F), "key F5"},
    {keyEvent(0x00, 0x54), "key Shift+F1"},
    {keyEvent(0x00, 0x48), "key Up"},
    {keyEvent('5', 0x4C), "key 5"},  // keypad 5: the program reads only its character
    {keyEvent('*', 0x37), "key *"},  // keypad *
    {mouseEvent(InputKind::click, 10, 479, 0), "click 10 479"},
    {mouseEvent(InputKind::press, 0, 0, 0), "press 0 0"},
    {mouseEvent(InputKind::release, 639, 479, 1), "release 639 479 right"},
    {mouseEvent(InputKind::press, 5, 6, 2), "press 5 6 middle"},
    {viewEvent(View::arrows, true), "view arrows on"},
    {viewEvent(View::map, false), "view map off"},
    {viewEvent(View::zeros, true), "view zeros on"},
    {InputEvent{.kind = InputKind::moving, .shown = true}, "moving on"},
    {InputEvent{.kind = InputKind::moving, .shown = false}, "moving off"},
    {InputEvent{.kind = InputKind::edit, .edit = {EditKind::move, 10, 90, -5, 700, false}}, "move 10 90 -5 700"},
    {InputEvent{.kind = InputKind::edit, .edit = {EditKind::move, 10, 90, 20, 100, true}}, "move 10 90 20 100 grid"},
    {InputEvent{.kind = InputKind::edit, .edit = {EditKind::remove, 30, 200}}, "remove 30 200"},
    {InputEvent{.kind = InputKind::edit, .edit = {EditKind::edit, 31, 201}}, "edit 31 201"},
    {InputEvent{.kind = InputKind::edit, .edit = {EditKind::undo}}, "undo"},
    {InputEvent{.kind = InputKind::edit, .edit = {EditKind::redo}}, "redo"},
};

TEST_F(Recorder, WritesEachEventAsAScriptLineThatIsInTheFileAtOnce) {
  startRecordingInto("lines.txt");
  EXPECT_EQ(readFile("lines.txt").rfind(std::string(recordingHeader), 0), 0u) << readFile("lines.txt");
  std::string expected;
  for (const LineCase& c : lineCases) {
    countRecordedWait();
    recordEvent(c.event);
    expected += std::string(c.line) + "\n";
    // Read while the recording is still open: each line reaches the file as it is written.
    EXPECT_EQ(recordedBody("lines.txt"), expected);
  }
}

// What the program reads of a keystroke: its character, or for a key without one the 0
// and then its scan code.
bool readsAlike(Keystroke a, Keystroke b) { return a.character == b.character && (a.character != 0 || a.scanCode == b.scanCode); }

TEST_F(Recorder, EveryKeystrokeOfThePcKeyboardPlaysBackAsTheSameKey) {
  std::vector<Keystroke> typed;
  startRecordingInto("keys.txt");
  for (int scanCode = 0; scanCode < 0x80; ++scanCode) {
    for (bool keypad : {false, true}) {
      for (int modifiers = 0; modifiers < 8; ++modifiers) {
        Keystroke keystroke{};
        if (!biosKeystroke(PcKey{uint8_t(scanCode), keypad}, modifiers, keystroke)) continue;
        typed.push_back(keystroke);
        countRecordedWait();
        recordEvent(keyEvent(keystroke.character, keystroke.scanCode));
      }
    }
  }
  closeRecording();
  Script played;
  std::string error;
  ASSERT_TRUE(parseScript(readFile("keys.txt"), played, error)) << error;
  ASSERT_EQ(played.lines.size(), typed.size());
  for (size_t i = 0; i < typed.size(); ++i) {
    EXPECT_TRUE(readsAlike(played.lines[i].input.key, typed[i]))
        << "keystroke " << int(typed[i].character) << "/" << int(typed[i].scanCode) << " plays back as "
        << int(played.lines[i].input.key.character) << "/" << int(played.lines[i].input.key.scanCode);
  }
}

// A session of the table recorded (by default the last, which waits for nothing); its text.
std::string recordedSession(const Session& session = sessions[4]) {
  fs::remove("whole.txt");
  startRecordingInto("whole.txt");
  runScenario(session.script);
  closeRecording();
  return readFile("whole.txt");
}

// Cut off after any byte, a recording plays the events of its whole lines, a `wait`
// without its event left out; the script says where it was cut unless it ends whole.
TEST_F(Recorder, ARecordingCutOffAnywhereGivesTheEventsOfItsWholeLines) {
  for (const Session* session : {&sessions[4], &sessions[1], &sessions[2]}) {
    const std::string whole = recordedSession(*session);
    Script all;
    std::string error;
    ASSERT_TRUE(parseScript(whole, all, error)) << error;
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
      const std::string_view cutOff(whole.data(), cut);
      Script played;
      ASSERT_TRUE(parseScript(cutOff, played, error)) << "cut after " << cut << " bytes: " << error;
      const auto wholeLines = std::count(cutOff.begin(), cutOff.end(), '\n');
      size_t expected = 0;
      while (expected < all.lines.size() && all.lines[expected].line <= wholeLines) ++expected;
      EXPECT_EQ(played.lines.size(), expected) << "cut after " << cut << " bytes";
      const size_t lastLine = cutOff.rfind('\n', cut >= 2 ? cut - 2 : 0);
      const bool endsWithWait = cutOff.substr(lastLine == std::string::npos ? 0 : lastLine + 1, 5) == "wait ";
      // Cut within its first words, the file is not known as a recording: a comment.
      const bool whole = cut < recordingHeader.size() || (cutOff.back() == '\n' && !endsWithWait);
      EXPECT_EQ(played.cut.empty(), whole) << "cut after " << cut << " bytes: \"" << played.cut << '"';
    }
  }
}

// Garbage after the last line end (a file system that filled the end of a cut file with
// zeros, a half line) and a `wait` the disk kept without its event: the recording plays
// up to its last whole event, and says so in one line.
TEST_F(Recorder, ARecordingWithAnEndItDidNotWritePlaysUpToItsLastWholeEvent) {
  const std::string whole = recordedSession(sessions[1]);
  const size_t stop = whole.find("wait 200\n");
  ASSERT_NE(stop, std::string::npos) << whole;
  const std::string upToStop = whole.substr(0, stop);
  const Outcome uncut = outcomeOf(runScenario(upToStop));
  const std::string next = "line " + std::to_string(std::count(upToStop.begin(), upToStop.end(), '\n') + 1);
  struct Case {
    const char* name;
    std::string text;
    std::string cut;
  } cases[] = {
      {"a wait without its event", upToStop + "wait 200\n", next + " is a wait with no event after it"},
      {"a wait and half an event", upToStop + "wait 200\ncli", next + " is a wait with no event after it"},
      {"zeros after the last line end", upToStop + std::string(4096, '\0'), next + " is cut off"},
      {"bytes that are no text", upToStop + "\xFF\xFE\x01", next + " is cut off"},
  };
  for (const Case& c : cases) {
    Script script;
    std::string error;
    ASSERT_TRUE(parseScript(c.text, script, error)) << c.name << ": " << error;
    EXPECT_EQ(script.cut, "the recording was cut off (" + c.cut + "); it plays up to the line before") << c.name;
    EXPECT_TRUE(endAlike(outcomeOf(runScenario(c.text)), uncut)) << c.name;
  }
}

// The first bytes of a recording up to its last whole event (a `wait` and its event are
// one) that lies within room bytes.
std::string wholeEventsWithin(const std::string& recording, size_t room) {
  size_t end = 0;
  for (size_t at = 0, next; (next = recording.find('\n', at)) != std::string::npos && next < room; at = next + 1) {
    if (recording.compare(at, 5, "wait ") != 0) end = next + 1;
  }
  return recording.substr(0, end);
}

// The disk fills after any number of bytes: the recording stops with one line, the file
// ends with its last whole event, the session goes on, and the file plays back.
TEST_F(Recorder, AFullDiskStopsTheRecordingAtItsLastWholeLine) {
  const std::string whole = recordedSession(sessions[2]);
  const size_t header = whole.find('\n') + 1;
  for (size_t room = header; room < whole.size(); ++room) {
    ::testing::internal::CaptureStderr();
    ScenarioResult result;
    {
      DiskFullAfter full(room);
      startRecordingInto("full.txt");
      result = runScenario(sessions[2].script);
      closeRecording();
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string kept = readFile("full.txt");
    EXPECT_EQ(result.status, 3) << room;
    EXPECT_EQ(said, "efield: full.txt: File too large; the recording stops here\n") << room;
    EXPECT_EQ(kept, wholeEventsWithin(whole, room)) << "room for " << room << " bytes";
    Script script;
    std::string error;
    EXPECT_TRUE(parseScript(kept, script, error) && script.cut.empty()) << room << ": " << error << script.cut;
    fs::remove("full.txt");
  }
}

// A recording stops at the most events a script holds, and so it always plays back.
TEST_F(Recorder, ARecordingStopsWhereTheLargestScriptEnds) {
  startRecordingInto("long.txt");
  InputEvent release = mouseEvent(InputKind::release, 639, 479, 2);
  ::testing::internal::CaptureStderr();
  for (size_t i = 0; i <= largestScriptEvents; ++i) {
    for (int p = 0; p < 12345; p += 1000) countRecordedPoll(1);
    recordEvent(release);
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "efield: long.txt: it is full (500000 events, the most a script holds); the recording stops here\n");
  closeRecording();
  Script script;
  std::string error;
  ASSERT_TRUE(loadScript("long.txt", script, error)) << error;
  EXPECT_EQ(script.lines.size(), largestScriptEvents);
  std::ofstream("long.txt", std::ios::app) << "key a\n";
  EXPECT_FALSE(loadScript("long.txt", script, error));
  EXPECT_EQ(error, "long.txt: line 1000002: more than 500000 events, too many for a script");
}

TEST_F(Recorder, ARecordingCutOffInTheMiddleOfALinePlaysToItsLastWholeLine) {
  const std::string whole = recordedSession();
  const std::string lastWhole = "click 200 400\n";
  const size_t at = whole.find(lastWhole);
  ASSERT_NE(at, std::string::npos) << whole;
  const size_t end = at + lastWhole.size();
  const Outcome uptoLine = outcomeOf(runScenario(whole.substr(0, end)));
  EXPECT_EQ(uptoLine.result.status, 3);
  for (const size_t cutInto : {size_t(1), size_t(6), size_t(9)}) {  // "k", "key Ent", "key Enter" without its end
    EXPECT_TRUE(endAlike(outcomeOf(runScenario(whole.substr(0, end + cutInto))), uptoLine)) << cutInto;
  }
  // A script that is not a recording keeps its last line, whole or not.
  Script script;
  std::string error;
  EXPECT_FALSE(parseScript("key Space\nclick 10", script, error));
  EXPECT_EQ(error, "line 2: click needs X and Y");
}

TEST_F(Recorder, OpensANewFileOrAnOldOneOnlyWhenToldTo) {
  writeFile("old.txt", "key a\n");
  fs::create_directory("folder");
  struct OpenCase {
    const char* path;
    bool overwrite;
    const char* error;  // nullptr: it opens
  };
  const OpenCase cases[] = {
      {"new.txt", false, nullptr},
      {"new.txt", true, nullptr},
      {"old.txt", true, nullptr},
      {"old.txt", false, "old.txt exists; add --force to overwrite it"},
      {"folder", false, "folder: Is a directory"},  // --force would not help
      {"folder", true, "folder: Is a directory"},
      {"no/such/folder/r.txt", false, "no/such/folder/r.txt: No such file or directory"},
  };
  for (const OpenCase& c : cases) {
    std::string error;
    EXPECT_EQ(openRecording(c.path, c.overwrite, error), c.error == nullptr) << c.path;
    if (c.error) {
      EXPECT_EQ(error, c.error);
    }
    // Until the recording starts, an old file keeps its content and a new one goes again.
    EXPECT_EQ(readFile("old.txt"), "key a\n") << c.path;
    closeRecording();
    EXPECT_FALSE(fs::exists("new.txt")) << c.path;
  }
  std::string error;
  ASSERT_TRUE(openRecording("old.txt", true, error)) << error;
  startRecording();
  EXPECT_EQ(readFile("old.txt"), std::string(recordingHeader) + ": play it back with efield --script FILE\n");
}

// A file another program records to is locked: a second recorder is refused before it
// empties the file, --force or not.
TEST_F(Recorder, RefusesAFileAnotherProgramRecordsTo) {
  writeFile("taken.txt", "key a\n");
  const int other = open("taken.txt", O_RDONLY);
  ASSERT_EQ(flock(other, LOCK_EX), 0);
  std::string error;
  EXPECT_FALSE(openRecording("taken.txt", true, error));
  EXPECT_EQ(error, "taken.txt is being recorded by another program");
  EXPECT_EQ(readFile("taken.txt"), "key a\n");
  close(other);
  EXPECT_TRUE(openRecording("taken.txt", true, error)) << error;
}

// A recording cut short under the recorder is noticed at the next event: the recording
// stops with one line, and nothing is written past the cut, no gap of NUL bytes either.
TEST_F(Recorder, AFileCutShortUnderTheRecordingStopsIt) {
  startRecordingInto("cut.txt");
  recordEvent(keyEvent('a', 0x1E));
  ASSERT_EQ(truncate("cut.txt", 10), 0);
  ::testing::internal::CaptureStderr();
  recordEvent(keyEvent('b', 0x30));
  recordEvent(keyEvent('c', 0x2E));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "efield: cut.txt: cut short by another program; the recording stops here\n");
  const std::string kept = readFile("cut.txt");
  EXPECT_EQ(kept, std::string(recordingHeader).substr(0, 10));
}

// Through a link (here one to a file not there yet) the recording goes where the link
// points. A recording that never starts removes only the file it made, never the link.
TEST_F(Recorder, RecordsWhereALinkPointsAndRemovesOnlyWhatItMade) {
  fs::create_directory("lessons");
  fs::create_symlink("lessons/monday.txt", "lesson.txt");
  std::string error;
  ASSERT_TRUE(openRecording("lesson.txt", true, error)) << error;
  closeRecording();
  EXPECT_TRUE(fs::is_symlink("lesson.txt"));
  EXPECT_FALSE(fs::exists("lessons/monday.txt"));
  ASSERT_TRUE(openRecording("lesson.txt", false, error)) << error;
  startRecording();
  closeRecording();
  EXPECT_TRUE(fs::is_symlink("lesson.txt"));
  EXPECT_EQ(readFile("lessons/monday.txt").rfind(std::string(recordingHeader), 0), 0u);
  // Now the link leads to a file that exists: it is kept unless overwritten.
  EXPECT_FALSE(openRecording("lesson.txt", false, error));
  EXPECT_EQ(error, "lesson.txt exists; add --force to overwrite it");
  ASSERT_TRUE(openRecording("lesson.txt", true, error)) << error;
  closeRecording();
  EXPECT_TRUE(fs::exists("lessons/monday.txt"));
}

// A FIFO would block the opening until something reads it, and a device is no file to
// record into: both are refused at once and stay as they are.
TEST_F(Recorder, RefusesAnythingButARegularFile) {
  ASSERT_EQ(mkfifo("fifo", 0644), 0);
  fs::create_symlink("fifo", "link-to-fifo");
  fs::create_symlink("/dev/null", "link-to-device");
  for (const char* path : {"fifo", "link-to-fifo", "link-to-device"}) {
    for (bool overwrite : {false, true}) {
      std::string error;
      EXPECT_FALSE(openRecording(path, overwrite, error)) << path;
      EXPECT_NE(error.find(std::string(path) + ": not a regular file"), std::string::npos) << error;
    }
  }
  EXPECT_TRUE(fs::is_fifo("fifo"));
  EXPECT_TRUE(fs::is_symlink("link-to-device"));
}

TEST_F(Recorder, RefusesAFileItMayNotWrite) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  writeFile("locked.txt", "key a\n");
  chmod("locked.txt", 0444);
  std::string error;
  EXPECT_FALSE(openRecording("locked.txt", true, error));
  EXPECT_EQ(error, "locked.txt: Permission denied");
  EXPECT_EQ(readFile("locked.txt"), "key a\n");
}

}  // namespace

}  // namespace efield
