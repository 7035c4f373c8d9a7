#include "lesson/desk.h"

#include <cstdio>

#include "app/mainloop.h"
#include "lesson/check.h"
#include "model/state.h"
#include "session/recorder.h"
#include "session/route.h"

namespace efield {

namespace {

// The desk of the lesson played.
struct Desk {
  const Script* lesson = nullptr;  // the lesson, while its task is open
  size_t lessonEvents = 0;         // the events of the lesson's script
  size_t delivered = 0;            // the events the program has had since its start
  bool lessonPlayed = false;       // lessonCharges holds the charges the lesson left
  ChargeTable lessonCharges;       // the charges placed when the lesson had played
};
Desk desk;

// The events of a script (its snaps left out).
size_t countEvents(const Script& script) {
  size_t events = 0;
  for (const ScriptLine& line : script.lines) events += !line.snap;
  return events;
}

void countDelivered(const InputEvent&) { ++desk.delivered; }

// The charges the lesson had placed when it had played (none before that).
const ChargeTable& lessonCharges() { return desk.lessonCharges; }

// The program waits: once the lesson's events are all in, its charges are the lesson's.
void takeLessonCharges() {
  if (desk.lessonPlayed || desk.delivered < desk.lessonEvents) return;
  desk.lessonPlayed = true;
  desk.lessonCharges = program.charges;
}

// The task's text in the program's language, one line each (wherever the pointer is).
std::string describeTask(int, int) {
  std::string text;
  for (const std::string& line : taskTextIn(desk.lesson->task, languageName(program.language)))
    text += line + "\n";
  return text;
}

// Check the state now: a summary line, then "+ why" or "- why" for each check. The
// recording notes the Check between its events; the program is not touched. (A Check
// takes no name.)
std::string checkTaskNow(const std::string&) {
  const std::vector<CheckResult> results = evaluateTask(desk.lesson->task, lessonCharges());
  const int passed = countPassed(results);
  char summary[160];
  std::snprintf(summary, sizeof summary, texts().task.summary, passed, int(results.size()));
  std::string text = std::string(summary) + "\n";
  for (const CheckResult& result : results) text += (result.passed ? "+ " : "- ") + result.why + "\n";
  recordLines("checked " + std::to_string(passed) + " " + std::to_string(results.size()) + "\n");
  return text;
}

std::string handIn(const std::string& name) { return writeSubmission(recordedText(), name); }

// The task's requests: F8 checks it, Shift+F8 hands the session in with the student's name.
constexpr int f8ScanCode = 0x42;
constexpr PanelRequest taskRequests[] = {{"check", f8ScanCode, false, false, checkTaskNow},
                                         {"handIn", f8ScanCode, true, true, handIn}};

// Follow the session that plays lesson first: its charges are taken as the lesson's once
// the program waits after the lesson's last event, as when the lesson plays alone.
void watchLessonEnd(const Script& lesson) {
  desk.lessonEvents = countEvents(lesson);
  desk.delivered = 0;
  desk.lessonPlayed = false;
  desk.lessonCharges = ChargeTable{};
  const InputListener watcher{nullptr, takeLessonCharges, countDelivered};
  removeInputListener(watcher);
  addInputListener(watcher);
}

}  // namespace

Panel openTaskDesk(const Script& lesson) {
  showTaskInHelp(taskTextIn(lesson.task, languageName(program.language)));
  if (lesson.task.checks.empty() && lesson.task.text.empty()) return Panel{};
  desk.lesson = &lesson;
  watchLessonEnd(lesson);
  const TaskTexts& words = texts().task;
  return Panel{"task", PanelPlace::strip, describeTask, taskRequests, int(lesson.task.checks.size()),
               words.windowKeys, words.askName, words.handedIn};
}

bool taskDeskOpen() { return desk.lesson != nullptr; }

void recordLessonTask() {
  if (desk.lesson) recordLines(writeTaskLines(desk.lesson->task));
}

std::string writeSubmission(const std::string& recording, const std::string& name) {
  // The name on one line, without what a terminal or a spreadsheet would take for more.
  std::string shown;
  for (const char c : name) shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  while (!shown.empty() && shown.front() == ' ') shown.erase(0, 1);
  if (shown.empty()) shown = "?";
  const size_t header = recording.find('\n');
  if (header == std::string::npos) return recording + "\nstudent " + shown + "\n";
  return recording.substr(0, header + 1) + "student " + shown + "\n" + recording.substr(header + 1);
}

}  // namespace efield
