#include "session/recorder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/host.h"
#include "platform/keymap.h"
#include "session/script.h"

namespace {

// The recording being written.
struct Recording {
  std::FILE* file = nullptr;  // the open file, or none
  std::string path;           // its name, for messages
  bool created = false;       // openRecording made the file
  bool started = false;       // startRecording has run: events are written
  long polls = 0;             // input polls since the last event written (or the start)
  bool waited = false;        // the program has waited for input since then
};
Recording recording;

// Stop recording after a failed write, saying so once; the program goes on.
void stopAfterFailure(int error) {
  std::fprintf(stderr, "efield: %s: %s; the recording stops here\n", recording.path.c_str(), std::strerror(error));
  std::fclose(recording.file);
  recording.file = nullptr;
}

// Append text to the file and hand it to the system at once, so that a window closed or
// a process killed loses nothing written so far.
void writeRecorded(const std::string& text) {
  if (std::fputs(text.c_str(), recording.file) < 0 || std::fflush(recording.file) != 0) stopAfterFailure(errno);
}

// The script name of a key: its own name, else the character it types (a keypad digit is
// written as the digit: the program reads only the character of a key that has one).
bool keyName(Keystroke key, std::string& name) {
  if (nameForKeystroke(key, name)) return true;
  Keystroke typed{};
  if (!keystrokeForCharacter(static_cast<char>(key.character), typed)) return false;
  name = typed.character == ' ' ? "Space" : std::string(1, static_cast<char>(key.character));
  return true;
}

// " X Y", and the button's name unless it is the left one.
std::string positionWords(const ScriptLine& event) {
  static const char* const buttonNames[] = {"", " right", " middle"};
  const bool named = event.action != ScriptAction::click && event.button > 0 && event.button < 3;
  return " " + std::to_string(event.x) + " " + std::to_string(event.y) + (named ? buttonNames[event.button] : "");
}

// The script line of an input event; false for a key that has no name in scripts.
bool eventLine(const ScriptLine& event, std::string& line) {
  switch (event.action) {
    case ScriptAction::key:
      if (!keyName(event.key, line)) return false;
      line = "key " + line;
      return true;
    case ScriptAction::click:
      line = "click" + positionWords(event);
      return true;
    case ScriptAction::press:
      line = "press" + positionWords(event);
      return true;
    case ScriptAction::release:
      line = "release" + positionWords(event);
      return true;
    case ScriptAction::snap:
      break;
  }
  return false;
}

}  // namespace

bool openRecording(const std::string& path, bool overwrite, std::string& error) {
  std::error_code ignored;
  const bool existed = std::filesystem::exists(path, ignored);
  // "a" opens for writing and creates, but keeps the content; "wx" refuses a file that exists.
  std::FILE* file = std::fopen(path.c_str(), overwrite ? "a" : "wx");
  if (!file) {
    const int failure = errno;
    const std::string shownPath = escapeForMessage(path);
    error = failure == EEXIST ? shownPath + " exists; add --force to overwrite it" : shownPath + ": " + std::strerror(failure);
    return false;
  }
  closeRecording();
  recording = Recording{file, path, !existed};
  return true;
}

void startRecording() {
  if (!recording.file) return;
  recording.file = std::freopen(recording.path.c_str(), "w", recording.file);
  if (!recording.file) {
    std::fprintf(stderr, "efield: %s: %s; nothing is recorded\n", recording.path.c_str(), std::strerror(errno));
    return;
  }
  recording.started = true;
  recording.polls = 0;
  recording.waited = false;
  watchHost(HostWatcher{countRecordedPoll, countRecordedWait});
  writeRecorded(std::string(recordingHeader) + ": play it back with efield --script FILE\n");
}

void closeRecording() {
  watchHost(HostWatcher{nullptr, nullptr});
  if (recording.file) std::fclose(recording.file);
  if (recording.created && !recording.started) std::remove(recording.path.c_str());
  recording = Recording{};
}

void countRecordedPoll() { ++recording.polls; }

void countRecordedWait() { recording.waited = true; }

void recordEvent(const ScriptLine& event) {
  if (!recording.file || !recording.started) return;
  std::string line;
  if (!eventLine(event, line)) return;  // the count goes on to the next event that is written
  // An event the program got while busy has to come at the same poll in playback; one it
  // got while waiting comes at the same wait without a count.
  if (!recording.waited) line = "wait " + std::to_string(recording.polls) + "\n" + line;
  writeRecorded(line + "\n");
  recording.polls = 0;
  recording.waited = false;
}
