#include <gtest/gtest.h>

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
#include "scenario.h"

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
  ScriptLine key;
  ASSERT_TRUE(keystrokeForName("a", key.key));
  for (const CountCase& c : countCases) {
    startRecordingInto("counts.txt");
    for (const char* step = c.steps; *step; ++step) {
      if (*step == 'p') countRecordedPoll();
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
  ScriptLine event;
  const char* line;
};

ScriptLine keyEvent(uint8_t character, uint8_t scanCode) {
  ScriptLine event;
  event.key = Keystroke{character, scanCode};
  return event;
}

ScriptLine mouseEvent(ScriptAction action, int x, int y, int button) {
  ScriptLine event;
  event.action = action;
  event.x = x;
  event.y = y;
  event.button = button;
  return event;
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
    {mouseEvent(ScriptAction::click, 10, 479, 0), "click 10 479"},
    {mouseEvent(ScriptAction::press, 0, 0, 0), "press 0 0"},
    {mouseEvent(ScriptAction::release, 639, 479, 1), "release 639 479 right"},
    {mouseEvent(ScriptAction::press, 5, 6, 2), "press 5 6 middle"},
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
    EXPECT_TRUE(readsAlike(played.lines[i].key, typed[i]))
        << "keystroke " << int(typed[i].character) << "/" << int(typed[i].scanCode) << " plays back as "
        << int(played.lines[i].key.character) << "/" << int(played.lines[i].key.scanCode);
  }
}

// The session of the last table entry recorded; its text.
std::string recordedSession() {
  startRecordingInto("whole.txt");
  runScenario(sessions[4].script);
  closeRecording();
  return readFile("whole.txt");
}

TEST_F(Recorder, ARecordingCutOffAnywhereGivesTheEventsOfItsWholeLines) {
  const std::string whole = recordedSession();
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
  }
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
      {"folder", false, "folder exists; add --force to overwrite it"},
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
