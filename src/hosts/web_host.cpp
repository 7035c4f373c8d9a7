// The web host: the screen on the page's canvas, keys and mouse from the page.
//
// The program's loops never return to the browser on their own, so the host gives the page
// its turn from inside them (the build suspends the program's stack while the page runs).
// A poll reads the clock every few hundred calls: a clock read is a call out to the page's
// script, and one on every poll makes a tracer run three times slower. Once a frame period
// has passed since the program last gave way, the poll presents the picture and yields,
// through a message rather than a timer, which Chromium delays by 4 ms a time. A wait for
// input presents and sleeps until the page hands over an event or a frame is due; the
// retrace wait sleeps until the browser's next animation frame. Input arrives only while
// the program yields: the page queues its events, and when the program resumes the host
// moves them onto the input route, which hands the program one per poll or wait, as in
// the window.
//
// With a pace chosen on the page, a poll holds the program until its step's time has come,
// sleeping in the wait for input, which input for the program ends at once. A pointer
// moving over the canvas shows the probe's line for its pixel under the canvas.
//
// The page's side of every call below is in web/page.js (the object efieldPage), with
// lessons.js (sessions, links) and watch.js (pace, probe), and the page's language in
// web/texts.js (efieldTexts).
#include "hosts/web_host.h"

#include <emscripten.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "hosts/pointerkeys.h"
#include "platform/display.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/keymap.h"
#include "platform/mousedriver.h"
#include "platform/pace.h"
#include "platform/views.h"
#include "session/input.h"
#include "session/recorder.h"
#include "session/route.h"
#include "session/script.h"

// Put a picture of width × height RGBA pixels on the canvas.
EM_JS(void, showPicture, (const uint32_t* rgba, int width, int height), {
  efieldPage.show(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
// Show the page's own pointer over the canvas, or hide it.
EM_JS(void, showPointer, (int shown), { efieldPage.showPointer(shown != 0); });
// Tell the page what the program's key reads wait for: 0 nothing, 1 any key, 2 a number.
EM_JS(void, showKeyWait, (int awaited), { efieldPage.awaitKeys(awaited); });
// Take the oldest queued input event: its kind (0 when none is left) and three fields.
EM_JS(int, takeInput, (int* fields), { return efieldPage.takeInput(HEAP32.subarray(fields >> 2, (fields >> 2) + 3)); });
// Sleep until the page queues an input event or ms milliseconds have passed.
EM_ASYNC_JS(void, waitForInput, (double ms), { await efieldPage.waitForInput(ms); });
// Sleep, busy, until the page queues an input event or ms milliseconds have passed.
EM_ASYNC_JS(void, holdForInput, (double ms), { await efieldPage.hold(ms); });
// Sleep until the browser's next animation frame.
EM_ASYNC_JS(void, waitForAnimationFrame, (), { await efieldPage.nextAnimationFrame(); });
// Give the page its turn and come back as soon as it is done.
EM_ASYNC_JS(void, yieldToPage, (), { await efieldPage.yieldTurn(); });
// Tell the page that the program has ended with status.
EM_JS(void, reportEnd, (int status), { efieldPage.ended(status); });
// Offer the text of an SVG picture as a download named name ("": named by the page).
EM_JS(void, downloadSvg, (const char* text, const char* name), { efieldPage.offerSvg(UTF8ToString(text), UTF8ToString(name)); });
// Tell the page which views are shown now (bit v for View v), so that its switches follow a playback.
EM_JS(void, showViews, (int shown), { efieldPage.showViews(shown); });
// Tell the page that its start script has a bad line (the program starts without it).
EM_JS(void, reportScriptError, (const char* message), { efieldPage.scriptFailed(UTF8ToString(message)); });
// Sleep for good: the ended program keeps its last picture and takes no more input.
EM_ASYNC_JS(void, sleepForever, (), { await new Promise(() => {}); });
// The pace chosen on the page: tracer steps a second, 0 for as fast as the machine goes.
EM_JS(double, pagePace, (), { return efieldPage.pace ? efieldPage.pace() : 0; });
// Show the probe's line under the canvas.
EM_JS(void, showProbeLine, (const char* text), { if (efieldPage.showProbe) efieldPage.showProbe(UTF8ToString(text)); });
// Show the lesson's task under the canvas: its text, a line each.
EM_JS(void, showTaskText, (const char* text), { if (efieldPage.showTask) efieldPage.showTask(UTF8ToString(text)); });
// Take what the page's task panel asks for: 0 nothing, 1 a Check, 2 a hand-in (with the
// student's name, malloc'ed into *name for the caller to free).
EM_JS(int, takeTaskRequest, (char** name), {
  const request = efieldPage.takeTaskRequest ? efieldPage.takeTaskRequest() : null;
  if (!request) return 0;
  const size = lengthBytesUTF8(request.name) + 1;
  const copy = _malloc(size);
  stringToUTF8(request.name, copy, size);
  HEAP32[name >> 2] = copy;
  return request.kind;
});
// Give the page the answer to its request of that kind.
EM_JS(void, answerTaskRequest, (int kind, const char* text), { efieldPage.answerTask(kind, UTF8ToString(text)); });
// A text of the page (malloc'ed, for the caller to free) with its length in bytes, NUL
// bytes and all, or null: which is a PageText.
EM_JS(char*, copyPageText, (int which, int* length), {
  const text = which === 0 ? efieldPage.startScriptText() : efieldPage.recordingPath ? efieldPage.recordingPath() : null;
  if (text === null) return 0;
  const size = lengthBytesUTF8(text) + 1;
  const copy = _malloc(size);
  HEAP32[length >> 2] = stringToUTF8(text, copy, size);
  return copy;
});

// Tell the page where a click does something now: count areas of four numbers (x1, y1, x2,
// y2), and what the screen says in words.
EM_JS(void, showClickAreas, (const int* areas, int count, const char* words), {
  efieldPage.clickAreas(Array.from(HEAP32.subarray(areas >> 2, (areas >> 2) + count * 4)), UTF8ToString(words));
});
// Tell the page what the program did, for it to say: what names the event, a to c its numbers.
EM_JS(void, tellPage, (const char* what, int a, int b, int c), { efieldPage.tell(UTF8ToString(what), a, b, c); });
// Tell the page that the start script has handed over to the user.
EM_JS(void, reportScriptEnded, (), { if (efieldPage.scriptEnded) efieldPage.scriptEnded(); });

// Whether the page's keyboard pointer is on (the arrows, Enter and Space work the pointer).
EM_JS(int, pagePointerKeys, (), { return efieldPage.pointerKeys && efieldPage.pointerKeys() ? 1 : 0; });
// The keyboard moved the pointer to (x, y) of the picture: the page shows it there, with the probe's line.
EM_JS(void, showKeyPointer, (int x, int y, const char* probe), { efieldPage.keyPointerAt(x, y, UTF8ToString(probe)); });

// Copy the name of the page's language (web/texts.js) into name, size bytes at most.
EM_JS(void, readPageLanguage, (char* name, int size), { stringToUTF8(efieldTexts.language, name, size); });

namespace {

constexpr double framePeriodMs = 1000.0 / 60;  // the page's display rate, about 60 Hz
constexpr long pollsPerClockRead = 256;        // polls between two clock reads

// The texts copyPageText hands over.
enum PageText {
  startScriptText = 0,    // the start script the page found
  recordingPathText = 1,  // where to record the session
};

// Kinds of the input events the page queues, with their three fields.
enum PageInput {
  noInput = 0,
  keyInput = 1,      // scan code (set 1), keypad flag, modifiers (keyShift | keyCtrl | keyAlt)
  moveInput = 2,     // x, y in the 640 × 480 picture
  pressInput = 3,    // driver button (0 left, 1 right, 2 middle), x, y
  releaseInput = 4,  // driver button, x, y
  viewInput = 5,     // View, 1 shown or 0 taken away
};

// The page's picture and the host's pacing and playback.
struct WebHost {
  Frame frames[2];                         // the two frame buffers behind latest and onScreen
  Frame* latest = &frames[0];              // the frame rendered last
  Frame* onScreen = &frames[1];            // the frame the canvas shows
  uint32_t rgba[screenHeight * screenWidth];  // a frame in the canvas's RGBA bytes
  bool pointerShown = true;                // the page's pointer shows over the canvas
  KeyWait keyWaitShown = KeyWait::none;    // what the page was last told the key reads wait for
  unsigned clickTargetsShown = 0;          // clickTargets.changes when the page was last told them
  bool scriptPlaying = false;              // the start script plays and the page has not been told it ended
  long polls = 0;                          // polls since the last clock read
  double lastYield = 0;                    // clock time the program last gave way, ms
  Pace pace;                               // the pace chosen on the page
  DescribePoint describe = nullptr;        // the probe's line for a pixel, or none
  DrawVectorPicture svg = nullptr;         // the screen as SVG, or none
  int viewsTold = 0;                       // the views the page was last told are shown, bit by View
  PointerStep pointerStep = nullptr;       // the pixels of a Shift step of the keyboard's pointer, or none
  int pointerX = -1, pointerY = -1;        // the pixel the pointer last moved to; -1: none yet
  TaskPanel task;                          // the lesson's task, or none
};
WebHost host;

// Whether two frames show the same picture.
bool sameFrame(const Frame& a, const Frame& b) {
  return a.width == b.width && a.height == b.height &&
         std::memcmp(a.pixels, b.pixels, sizeof a.pixels[0] * a.height) == 0;
}

// Turn frame into RGBA bytes in host.rgba, row by row.
void fillRgba(const Frame& frame) {
  uint32_t colors[16];
  for (int i = 0; i < 16; ++i) {
    const uint32_t rgb = paletteRgb[i];
    colors[i] = 0xFF000000u | (rgb & 0xFFu) << 16 | (rgb & 0xFF00u) | (rgb >> 16 & 0xFFu);
  }
  uint32_t* out = host.rgba;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) *out++ = colors[frame.pixels[y][x]];
  }
}

// Show the page's pointer exactly while the program's cursor is visible.
void updatePointer() {
  const bool wanted = videoMode == VideoMode::graphics && mouseCursorVisible();
  if (wanted == host.pointerShown) return;
  showPointer(wanted);
  host.pointerShown = wanted;
}

// Tell the page when what the program's key reads wait for has changed (its keypad follows).
void updateKeyWait() {
  if (keyboard.awaited == host.keyWaitShown) return;
  showKeyWait(static_cast<int>(keyboard.awaited));
  host.keyWaitShown = keyboard.awaited;
}

// Tell the page when the views shown have changed (its switches follow).
void updateViews() {
  int shown = 0;
  for (int v = 0; v < viewCount; ++v) shown |= viewShown(View(v)) << v;
  if (shown == host.viewsTold) return;
  showViews(shown);
  host.viewsTold = shown;
}

// Tell the page when the areas a click does something in have changed (a tap beside a
// small one goes into it).
void updateClickTargets() {
  if (clickTargets.changes == host.clickTargetsShown) return;
  showClickAreas(&clickTargets.areas[0].x1, clickTargets.count, clickTargets.words.c_str());
  host.clickTargetsShown = clickTargets.changes;
}

// Put the screen on the canvas if it differs from what the canvas shows.
void present() {
  updatePointer();
  updateKeyWait();
  updateViews();
  updateClickTargets();
  renderFrame(*host.latest);
  if (sameFrame(*host.latest, *host.onScreen)) return;
  fillRgba(*host.latest);
  showPicture(host.rgba, host.latest->width, host.latest->height);
  std::swap(host.latest, host.onScreen);
}

// Show the probe's line for the pixel the pointer last moved to.
void showProbe() {
  if (host.describe && host.pointerX >= 0) showProbeLine(host.describe(host.pointerX, host.pointerY).c_str());
}

// The start script has handed over to the user: tell the page (its pace goes back to the user's).
void endScriptOnPage() {
  host.scriptPlaying = false;
  reportScriptEnded();
}

// Take one event the page queued: the pointer moves at once, a key or a button goes on
// the input route.
void takePageInput(int kind, const int fields[3]) {
  InputEvent input;
  if (kind == keyInput) {
    const PcKey key{static_cast<uint8_t>(fields[0]), fields[1] != 0};
    const PointerKey used = pagePointerKeys() ? usePointerKey(key, fields[2], host.pointerStep ? host.pointerStep() : 1)
                                              : PointerKey::none;
    if (used == PointerKey::moved) {
      host.pointerX = mouseDriver.x;
      host.pointerY = mouseDriver.y;
      showKeyPointer(host.pointerX, host.pointerY, host.describe ? host.describe(host.pointerX, host.pointerY).c_str() : "");
    }
    if (used == PointerKey::none && biosKeystroke(key, fields[2], input.key)) queueInput(input);
    return;
  }
  if (kind == viewInput) {
    input.kind = InputKind::view;
    input.view = View(fields[0] % viewCount);
    input.shown = fields[1] != 0;
    queueInput(input);
    return;
  }
  const int x = kind == moveInput ? fields[0] : fields[1];
  const int y = kind == moveInput ? fields[1] : fields[2];
  moveMouse(x, y);
  host.pointerX = x;
  host.pointerY = y;
  if (kind == moveInput) {
    showProbe();
    return;
  }
  input.kind = kind == pressInput ? InputKind::press : InputKind::release;
  input.x = x;
  input.y = y;
  input.button = fields[0];
  queueInput(input);
}

// Take everything the page has queued. The user's own input ends the start script's
// playback (the route hands over), and the page hears of it as of the script used up.
void pumpInput() {
  int fields[3];
  for (int kind = takeInput(fields); kind != noInput; kind = takeInput(fields)) takePageInput(kind, fields);
  if (host.scriptPlaying && inputWaiting()) endScriptOnPage();
}

// Answer what the page's task panel asks for: a Check or a hand-in. They touch nothing of
// the program's, so they are answered wherever the program has given the page its turn.
void answerTaskPanel() {
  char* name = nullptr;
  for (int kind; (kind = takeTaskRequest(&name)) != 0; name = nullptr) {
    std::string answer;
    if (kind == 1 && host.task.check) answer = host.task.check();
    if (kind == 2 && host.task.handIn) answer = host.task.handIn(name);
    std::free(name);
    answerTaskRequest(kind, answer.c_str());
  }
}

// The program resumes after the page had its turn: note the time and the pace, take the input.
void resumeFromPage() {
  host.lastYield = emscripten_get_now();
  const double pace = pagePace();
  if (pace != host.pace.stepsPerSecond) setPace(host.pace, pace);
  pumpInput();
  answerTaskPanel();
}

// Hold the program until the time of its step has come, presenting and giving the page its
// turn meanwhile; input for the program ends the hold.
void holdForPace() {
  double now = emscripten_get_now();
  const double due = countPacedPoll(host.pace, now);
  for (; now < due && !inputWaiting(); now = emscripten_get_now()) {
    present();
    holdForInput(due - now);
    resumeFromPage();
  }
}

void pollWeb(long polls) {
  if (host.pace.stepsPerSecond > 0) holdForPace();
  host.polls += polls;
  if (host.polls < pollsPerClockRead) return;
  host.polls = 0;
  if (emscripten_get_now() - host.lastYield < framePeriodMs) return;
  present();
  yieldToPage();
  resumeFromPage();
}

// Polls counted at once: none while a pace holds the program at every poll, else any number.
long pollsUnheld() { return host.pace.stepsPerSecond > 0 ? 0 : LONG_MAX; }

void idleWeb(bool sleep) {
  present();
  showProbe();  // the charges may have changed under a pointer that stands still
  if (sleep) {
    waitForInput(framePeriodMs);
    resumeFromPage();
  }
  notePaceWait(host.pace);
}

void waitFrameWeb() {
  present();
  waitForAnimationFrame();
  resumeFromPage();
  notePaceWait(host.pace);
}

void endWeb(int status) {
  present();
  showPointer(true);
  reportEnd(status);
  for (;;) sleepForever();
}

// In the browser a script's snap line writes nothing: there is no file system to write to,
// and a session from a file, a link or an address downloads nothing the user did not ask
// for ("Save picture" is the user's own download).
bool skipPicture(const std::string&, const Frame&, std::string&) { return true; }

}  // namespace

void startWebHost(DescribePoint describe, DrawVectorPicture svg, PointerStep pointerStep) {
  static Script script;
  int length = 0;
  char* text = copyPageText(startScriptText, &length);
  bool scripted = text != nullptr;
  if (scripted) {
    std::string error;
    scripted = parseScript(std::string_view(text, size_t(length)), script, error);
    std::free(text);
    if (!scripted) reportScriptError(error.c_str());
    if (scripted && !script.cut.empty()) std::fprintf(stderr, "efield: start script: %s\n", script.cut.c_str());
  }
  host.onScreen->height = 0;  // no picture yet: the first frame always differs
  host.lastYield = emscripten_get_now();
  setPace(host.pace, pagePace());
  host.describe = describe;
  host.svg = svg;
  host.pointerStep = pointerStep;
  // The key or the click that ends a run is answered at once, whatever the pace.
  addInputListener(InputListener{nullptr, nullptr, [](const InputEvent& event) {
    if (event.kind != InputKind::press) releasePace(host.pace);
  }});
  host.scriptPlaying = scripted;
  startInputRoute(Backend{pollWeb, idleWeb, waitFrameWeb, endWeb, skipPicture, endScriptOnPage, pollsUnheld}, scripted ? &script : nullptr);
}

std::string pageRecordingPath() {
  int length = 0;
  char* path = copyPageText(recordingPathText, &length);
  if (!path) return "";
  const std::string copy(path, size_t(length));
  std::free(path);
  return copy;
}

void offerTaskPanel(const TaskPanel& panel) {
  host.task = panel;
  if (panel.text) showTaskText(panel.text().c_str());
}

// The page's "SVG" link: the screen as it is now, offered as an SVG download named by the page.
extern "C" EMSCRIPTEN_KEEPALIVE void saveSvgPicture() {
  renderFrame(*host.latest);
  downloadSvg(host.svg(*host.latest).c_str(), "");
}

// The page switched recording off: the recording ends here, unless a lesson's task keeps
// it for handing in.
extern "C" EMSCRIPTEN_KEEPALIVE void stopRecording() {
  if (!host.task.handIn) closeRecording();
}

// The page checks a file or a link before it starts afresh with it, so that what is no
// session leaves the program as it is: "" when the size bytes at text are a script the
// program plays, else the parser's message "line N: what". Nothing of the program is touched.
extern "C" EMSCRIPTEN_KEEPALIVE const char* checkSession(const char* text, int size) {
  static std::string error;
  Script script;
  error.clear();
  parseScript(std::string_view(text, static_cast<size_t>(size)), script, error);
  return error.c_str();
}

// The size bytes at text as a message shows them: what is not printable as \xNN.
extern "C" EMSCRIPTEN_KEEPALIVE const char* escapeForPage(const char* text, int size) {
  static std::string shown;
  shown = escapeForMessage(std::string_view(text, static_cast<size_t>(size)));
  return shown.c_str();
}

std::string pageLanguage() {
  char name[8];
  readPageLanguage(name, sizeof name);
  return name;
}

void tellOnPage(const char* what, int a, int b, int c) { tellPage(what, a, b, c); }
