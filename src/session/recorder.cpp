#include "session/recorder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/keymap.h"
#include "session/outputfile.h"
#include "session/route.h"
#include "session/script.h"

namespace efield {

namespace {

// The recording being written.
struct Recording {
  int file = -1;              // the open file, or -1
  std::string path;           // the name it was given, as messages show it
  std::string target;         // the file written: the path with its symbolic links followed
  bool created = false;       // openRecording made the file
  bool started = false;       // startRecording has run: events are written
  long polls = 0;             // input polls since the last event written (or the start)
  bool waited = false;        // the program has waited for input since then
  off_t size = 0;             // bytes of whole lines written
  size_t events = 0;          // events written
  bool keep = false;          // the recording is kept in memory too
  std::string kept;           // the recording so far, when kept
};
Recording recording;

// Stop recording, saying why once; the program goes on.
void stopRecording(const std::string& why) {
  std::fprintf(stderr, "efield: %s: %s; the recording stops here\n", recording.path.c_str(), why.c_str());
  if (recording.file >= 0) close(recording.file);
  recording.file = -1;
}

// Whether the file still holds exactly what was recorded; a file cut short (or written)
// by another program stops the recording, which would only add to a file that no longer
// plays back.
bool checkRecordedSize() {
  struct stat status{};
  if (fstat(recording.file, &status) != 0) {
    stopRecording(std::strerror(errno));
    return false;
  }
  if (status.st_size == recording.size) return true;
  stopRecording(std::string(status.st_size < recording.size ? "cut short" : "written") + " by another program");
  return false;
}

// Append text to the file in one write, at once, so that a window closed or a process
// killed loses nothing written so far. What a full disk let through of it is taken back:
// the file always ends with a whole line.
void writeRecorded(const std::string& text) {
  if (recording.keep) recording.kept += text;
  if (recording.file < 0 || !checkRecordedSize()) return;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = write(recording.file, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) {
      const std::string failure = std::strerror(errno);
      struct stat status{};
      const bool takenBack = fstat(recording.file, &status) == 0 &&
                             (status.st_size <= recording.size || ftruncate(recording.file, recording.size) == 0);
      return stopRecording(failure + (takenBack ? "" : " (its last line may be cut off)"));
    }
    done += size_t(written);
  }
  recording.size += off_t(done);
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
std::string positionWords(const InputEvent& event) {
  static const char* const buttonNames[] = {"", " right", " middle"};
  const bool named = event.kind != InputKind::click && event.button > 0 && event.button < 3;
  return " " + std::to_string(event.x) + " " + std::to_string(event.y) + (named ? buttonNames[event.button] : "");
}

// The script line of an edit of the charges.
std::string editLine(const ChargeEdit& edit) {
  const std::string at = " " + std::to_string(edit.x) + " " + std::to_string(edit.y);
  switch (edit.kind) {
    case EditKind::move:
      return "move" + at + " " + std::to_string(edit.toX) + " " + std::to_string(edit.toY) + (edit.grid ? " grid" : "");
    case EditKind::remove: return "remove" + at;
    case EditKind::edit: return "edit" + at;
    case EditKind::undo: return "undo";
    case EditKind::redo: return "redo";
  }
  return "";
}

// The script line of an input event; false for a key that has no name in scripts.
bool eventLine(const InputEvent& event, std::string& line) {
  switch (event.kind) {
    case InputKind::key:
      if (!keyName(event.key, line)) return false;
      line = "key " + line;
      return true;
    case InputKind::click:
      line = "click" + positionWords(event);
      return true;
    case InputKind::press:
      line = "press" + positionWords(event);
      return true;
    case InputKind::release:
      line = "release" + positionWords(event);
      return true;
    case InputKind::view:
      line = "view " + std::string(nameOfView(event.view)) + (event.shown ? " on" : " off");
      return true;
    case InputKind::moving:
      line = event.shown ? "moving on" : "moving off";
      return true;
    case InputKind::edit:
      line = editLine(event.edit);
      return true;
  }
  return false;
}

// How the recorder listens to the input.
constexpr InputListener recorderListener{countRecordedPoll, countRecordedWait, recordEvent};

}  // namespace

bool openRecording(const std::string& path, bool overwrite, std::string& error) {
  const std::string shownPath = escapeForMessage(path);
  std::string target, reason;
  if (!findWriteTarget(path, target, reason)) {
    error = shownPath + ": " + reason;
    return false;
  }
  const bool existed = access(target.c_str(), F_OK) == 0;
  if (existed && !overwrite) {
    error = shownPath + " exists; add --force to overwrite it";
    return false;
  }
  // A file created here (O_EXCL) is the program's own, to remove again if the recording
  // never starts; one that was there is opened as it is. Nothing blocks in the opening
  // (O_NONBLOCK), even should a FIFO have taken the file's place meanwhile. Every line is
  // appended (O_APPEND), so nothing lands past the end of a file cut short meanwhile.
  const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK | (existed ? 0 : O_CREAT | O_EXCL);
  const int file = open(target.c_str(), flags, 0666);
  if (file < 0) {
    error = errno == EEXIST ? shownPath + " exists; add --force to overwrite it" : shownPath + ": " + std::strerror(errno);
    return false;
  }
  // The file is this program's alone while it records: a second program recording to it
  // (another window, the same command run twice) is refused instead of mixing its lines in.
  if (flock(file, LOCK_EX | LOCK_NB) != 0) {
    error = shownPath + (errno == EWOULDBLOCK ? " is being recorded by another program" : ": " + std::string(std::strerror(errno)));
    close(file);  // a file created here stays: the program holding it records into it
    return false;
  }
  closeRecording();
  recording = Recording{};
  recording.file = file;
  recording.path = shownPath;
  recording.target = target;
  recording.created = !existed;
  return true;
}

void startRecording(bool keepText) {
  if (keepText && recording.file < 0) recording.path = "the session kept for handing in";
  recording.keep = keepText;
  if (recording.file < 0 && !keepText) return;
  if (recording.file >= 0 && ftruncate(recording.file, 0) != 0) {
    std::fprintf(stderr, "efield: %s: %s; nothing is recorded\n", recording.path.c_str(), std::strerror(errno));
    close(recording.file);
    recording.file = -1;
    if (!keepText) return;
  }
  recording.started = true;
  recording.polls = 0;
  recording.waited = false;
  addInputListener(recorderListener);
  writeRecorded(std::string(recordingHeader) + ": play it back with efield --script FILE\n");
}

void closeRecording() {
  removeInputListener(recorderListener);
  if (recording.file >= 0) close(recording.file);
  if (recording.created && !recording.started) unlink(recording.target.c_str());
  recording = Recording{};
}

void countRecordedPoll(long polls) { recording.polls += polls; }

void countRecordedWait() { recording.waited = true; }

void recordLines(const std::string& lines) {
  if (recording.started && (recording.file >= 0 || recording.keep)) writeRecorded(lines);
}

const std::string& recordedText() { return recording.kept; }

void recordEvent(const InputEvent& event) {
  if ((recording.file < 0 && !recording.keep) || !recording.started) return;
  std::string line;
  if (!eventLine(event, line)) return;  // the count goes on to the next event that is written
  // An event the program got while busy has to come at the same poll in playback; one it
  // got while waiting comes at the same wait without a count.
  if (!recording.waited) line = "wait " + std::to_string(recording.polls) + "\n" + line;
  writeRecorded(line + "\n");
  recording.polls = 0;
  recording.waited = false;
  if (++recording.events == largestScriptEvents && (recording.file >= 0 || recording.keep)) {
    stopRecording("it is full (" + std::to_string(largestScriptEvents) + " events, the most a script holds)");
    recording.keep = false;
  }
}

}  // namespace efield
