// The page backend: the screen on the page's canvas, keys and mouse from the page.
//
// The program's loops never return to the browser on their own, so the backend gives the page
// its turn from inside them (the build suspends the program's stack while the page runs).
// A poll reads the clock every few hundred calls: a clock read is a call out to the page's
// script, and one on every poll makes a tracer run three times slower. Once a frame period
// has passed since the program last gave way, the poll presents the picture and yields,
// through a message rather than a timer, which Chromium delays by 4 ms a time. A wait for
// input presents and sleeps until the page hands over an event or a frame is due; the
// retrace wait sleeps until the browser's next animation frame. Input arrives only while
// the program yields: the page queues its events, and when the program resumes the backend
// moves them onto the input route, which hands the program one per poll or wait, as in
// the window.
//
// With a pace chosen on the page, a poll holds the program until its step's time has come,
// sleeping in the wait for input, which input for the program ends at once.
//
// The panels beside the screen (platform/panels.h) show under the canvas: a pointer's
// panel (the probe's line) for the pixel the pointer moved to, a strip panel (a lesson's
// task) from the start, and the page's buttons (Check, Hand in) ask for their requests.
//
// The page's side of every call below is in web/page.js (the object efieldPage), with
// lessons.js (sessions, links), watch.js (pace, probe) and tasks.js (a lesson's task), and the page's language in
// web/texts.js (efieldTexts).
#include "backends/page.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "backends/kit.h"
#include "backends/pointerkeys.h"
#include "platform/display.h"
#include "platform/graphics.h"
#include "platform/hand.h"
#include "platform/keyboard.h"
#include "platform/keymap.h"
#include "platform/mousedriver.h"
#include "platform/pace.h"
#include "platform/panels.h"
#include "platform/views.h"
#include "session/input.h"
#include "session/recorder.h"
#include "session/route.h"
#include "session/script.h"

namespace efield {

// Put a picture of width × height RGBA pixels on the canvas.
EM_JS(void, showPicture, (const uint32_t* rgba, int width, int height), {
  efieldPage.show(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
// Show the page's own pointer over the canvas, or hide it.
EM_JS(void, showPointer, (int shown), { efieldPage.showPointer(shown != 0); });
// Tell the page what the program's key reads wait for: 0 nothing, 1 any key, 2 a number.
EM_JS(void, showKeyWait, (int awaited), { efieldPage.awaitKeys(awaited); });
// Take the oldest queued input event: its kind (0 when none is left) and four fields.
EM_JS(int, takeInput, (int* fields), { return efieldPage.takeInput(HEAP32.subarray(fields >> 2, (fields >> 2) + 4)); });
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
// Tell the page the program's views: their names and their keys, each list a line a view.
EM_JS(void, offerViews, (const char* names, const char* keys), {
  const lines = (text) => UTF8ToString(text).split('\n').slice(0, -1);
  efieldPage.offerViews(lines(names), lines(keys));
});
// Tell the page which views are shown now (bit v for View v), so that its switches follow a playback.
EM_JS(void, showViews, (int shown), { efieldPage.showViews(shown); });
// Tell the page that its start script has a bad line (the program starts without it).
EM_JS(void, reportScriptError, (const char* message), { efieldPage.scriptFailed(UTF8ToString(message)); });
// Sleep for good: the ended program keeps its last picture and takes no more input.
EM_ASYNC_JS(void, sleepForever, (), { await new Promise(() => {}); });
// The pace chosen on the page: tracer steps a second, 0 for as fast as the machine goes.
EM_JS(double, pagePace, (), { return efieldPage.pace ? efieldPage.pace() : 0; });
// Show what the panel called name shows now under the canvas, a line each.
EM_JS(void, showPanelText, (const char* name, const char* text), {
  efieldPage.showPanel(UTF8ToString(name), UTF8ToString(text));
});
// Take the oldest request of the page's panels: its panel's name, the request's and the
// user's name, a line each, malloc'ed for the caller to free; null when none waits.
EM_JS(char*, takePanelRequest, (), {
  const request = efieldPage.takePanelRequest();
  if (!request) return 0;
  const text = request.panel + '\n' + request.request + '\n' + request.name;
  const size = lengthBytesUTF8(text) + 1;
  const copy = _malloc(size);
  stringToUTF8(text, copy, size);
  return copy;
});
// Give the page the answer to its oldest request.
EM_JS(void, answerPanelRequest, (const char* text), { efieldPage.answerPanel(UTF8ToString(text)); });
// A text of the page (malloc'ed, for the caller to free) with its length in bytes, NUL
// bytes and all, or null: which is a PageText.
EM_JS(char*, copyPageText, (int which, int* length), {
  const text = which === 0 ? efieldPage.startScriptText()
    : which === 1 ? (efieldPage.recordingPath ? efieldPage.recordingPath() : null)
    : (efieldPage.lessonText ? efieldPage.lessonText() : null);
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
  lessonText = 2,         // the lesson a start script continues (Continue), when it is not the lesson itself
};

// Kinds of the input events the page queues, with their four fields (a real number in
// thousandths, as the page's number fields give it).
enum PageInput {
  noInput = 0,
  keyInput = 1,      // scan code (set 1), keypad flag, modifiers (keyShift | keyCtrl | keyAlt)
  moveInput = 2,     // x, y in the 640 × 480 picture
  pressInput = 3,    // driver button (0 left, 1 right, 2 middle), x, y
  releaseInput = 4,  // driver button, x, y
  viewInput = 5,     // View, 1 shown or 0 taken away
  movingInput = 6,   // 1: "Move charges" on, 0 off
  editInput = 7,     // EditKind (undo, redo)
  chargeInput = 8,   // the voltmeter's test charge q
  launchInput = 9,   // a test charge released at probe A: q, m, vx, vy
};

// The bit of the "Move charges" switch among the views' bits told to the page.
constexpr int movingBit = 16;

// The real number of a field in thousandths.
double fromThousandths(int field) { return field / 1000.0; }

// The page's picture and the backend's pacing and playback.
struct PageBackend {
  FramePair frames;                        // the frame rendered last and the one the canvas shows
  uint32_t rgba[screenHeight * screenWidth];  // a frame in the canvas's RGBA bytes
  bool pointerShown = true;                // the page's pointer shows over the canvas
  KeyWait keyWaitShown = KeyWait::none;    // what the page was last told the key reads wait for
  unsigned clickTargetsShown = 0;          // clickTargets.changes when the page was last told them
  bool scriptPlaying = false;              // the start script plays and the page has not been told it ended
  long polls = 0;                          // polls since the last clock read
  double lastYield = 0;                    // clock time the program last gave way, ms
  Pace pace;                               // the pace chosen on the page
  Panels panels;                           // the panels beside the screen
  DrawVectorPicture svg = nullptr;         // the screen as SVG, or none
  int viewsTold = 0;                       // the views the page was last told are shown, bit by View
  PointerStep pointerStep = nullptr;       // the pixels of a Shift step of the keyboard's pointer, or none
  int pointerX = -1, pointerY = -1;        // the pixel the pointer last moved to; -1: none yet
};
PageBackend host;

// Turn frame into RGBA bytes in host.rgba, row by row.
void fillRgba(const Frame& frame) {
  uint32_t colors[256];
  for (int i = 0; i < 256; ++i) {
    const uint32_t rgb = frameRgb[size_t(i)];
    colors[i] = 0xFF000000u | (rgb & 0xFFu) << 16 | (rgb & 0xFF00u) | (rgb >> 16 & 0xFFu);
  }
  uint32_t* out = host.rgba;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) *out++ = colors[frame.pixels[y][x]];
  }
}

// Show the page's pointer exactly while the program's cursor is visible.
void updatePointer() {
  if (followCursor(host.pointerShown)) showPointer(host.pointerShown);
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
  shown |= chargesMoving() << movingBit;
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

// Show the pointer's panels (the probe's line) for the pixel the pointer last moved to.
void showPointerPanels() {
  for (const Panel& panel : host.panels) {
    if (panel.place == PanelPlace::pointer && panel.text)
      showPanelText(panel.name, panel.text(host.pointerX, host.pointerY).c_str());
  }
}

// Put the screen on the canvas if it differs from what the canvas shows.
void present() {
  updatePointer();
  updateKeyWait();
  updateViews();
  updateClickTargets();
  if (!renderChangedRows(host.frames)) return;
  const Frame& latest = *host.frames.latest;
  fillRgba(latest);
  showPicture(host.rgba, latest.width, latest.height);
  swapFrames(host.frames);
  // What the panels read may have moved with the picture (a probe, a test charge).
  showPointerPanels();
}


// The start script has handed over to the user: tell the page (its pace goes back to the user's).
void endScriptOnPage() {
  host.scriptPlaying = false;
  reportScriptEnded();
}

// Take one event the page queued: the pointer moves at once, a key or a button goes on
// the input route.
void takePageInput(int kind, const int fields[4]) {
  InputEvent input;
  if (kind == keyInput) {
    const PcKey key{static_cast<uint8_t>(fields[0]), fields[1] != 0};
    const PointerKey used = pagePointerKeys() ? usePointerKey(key, fields[2], host.pointerStep ? host.pointerStep() : 1)
                                              : PointerKey::none;
    if (used == PointerKey::moved) {
      host.pointerX = mouseDriver.x;
      host.pointerY = mouseDriver.y;
      showKeyPointer(host.pointerX, host.pointerY,
                     panelText(host.panels, PanelPlace::pointer, host.pointerX, host.pointerY, "   ").c_str());
    }
    // Del over a charge while charges move removes it.
    constexpr uint8_t deleteScanCode = 0x53;
    if (used == PointerKey::none && key.scanCode == deleteScanCode && !key.keypad && fields[2] == 0 &&
        host.pointerX >= 0 && removeChargeAt(host.pointerX, host.pointerY))
      return;
    if (used == PointerKey::none && biosKeystroke(key, fields[2], input.key)) queueInput(input);
    return;
  }
  if (kind == viewInput) return queueViewToggle(View(fields[0] % viewCount), fields[1] != 0);
  if (kind == movingInput) return queueMovingSwitch(fields[0] != 0);
  if (kind == editInput) return queueChargeEdit(ChargeEdit{.kind = fields[0] == int(EditKind::redo) ? EditKind::redo : EditKind::undo});
  if (kind == chargeInput) return queueInput(InputEvent{.kind = InputKind::testCharge, .charge = fromThousandths(fields[0])});
  if (kind == launchInput)
    return queueLaunch(LaunchStart{.q = fromThousandths(fields[0]), .m = fromThousandths(fields[1]),
                                   .vx = fromThousandths(fields[2]), .vy = fromThousandths(fields[3])});
  // A release beyond the picture comes as it is: the hand removes a charge put down there.
  const int rawX = kind == moveInput ? fields[0] : fields[1];
  const int rawY = kind == moveInput ? fields[1] : fields[2];
  if (kind == releaseInput && fields[0] == 0 && takeHandRelease(rawX, rawY, heldCharge().grid)) return;
  const int x = std::clamp(rawX, 0, screenWidth - 1), y = std::clamp(rawY, 0, screenHeight - 1);
  moveMouse(x, y);
  host.pointerX = x;
  host.pointerY = y;
  if (kind == moveInput) {
    dragProbe(x, y);
    takeHandMotion(x, y, (fields[2] & keyShift) != 0);
    return showPointerPanels();
  }
  if (kind == pressInput && fields[0] == 0 && takeHandPress(x, y)) return;
  queueButton(kind == pressInput ? InputKind::press : InputKind::release, x, y, fields[0]);
}

// Take everything the page has queued. The user's own input ends the start script's
// playback (the route hands over), and the page hears of it as of the script used up.
void pumpInput() {
  int fields[4];
  for (int kind = takeInput(fields); kind != noInput; kind = takeInput(fields)) takePageInput(kind, fields);
  if (host.scriptPlaying && inputWaiting()) endScriptOnPage();
}

// The answer of the request called request of the panel called panel, for the user name.
std::string answerOf(std::string_view panel, std::string_view request, const std::string& name) {
  for (const Panel& shown : host.panels) {
    if (shown.name != panel || !shown.text) continue;
    for (const PanelRequest& asked : shown.requests)
      if (asked.name == request) return asked.answer(name);
  }
  return "";
}

// Answer what the page's panels ask for (a Check, a hand-in). They touch nothing of the
// program's, so they are answered wherever the program has given the page its turn.
void answerPanels() {
  for (char* asked; (asked = takePanelRequest()) != nullptr;) {
    const std::string_view request(asked);
    const size_t first = request.find('\n'), second = request.find('\n', first + 1);
    const std::string answer = answerOf(request.substr(0, first), request.substr(first + 1, second - first - 1),
                                        std::string(request.substr(second + 1)));
    std::free(asked);
    answerPanelRequest(answer.c_str());
  }
}

// The program resumes after the page had its turn: note the time and the pace, take the input.
void resumeFromPage() {
  host.lastYield = emscripten_get_now();
  const double pace = pagePace();
  if (pace != host.pace.stepsPerSecond) setPace(host.pace, pace);
  pumpInput();
  answerPanels();
}

// While the pace holds the program: present and give the page its turn until the step's
// time; input for the program ends the hold.
void waitAtPace(double nowMs, double dueMs) {
  present();
  holdForInput(dueMs - nowMs);
  resumeFromPage();
}

void pollWeb(long polls) {
  if (host.pace.stepsPerSecond > 0) holdAtPace(host.pace, emscripten_get_now, waitAtPace);
  host.polls += polls;
  if (host.polls < pollsPerClockRead) return;
  host.polls = 0;
  if (emscripten_get_now() - host.lastYield < framePeriodMs) return;
  present();
  yieldToPage();
  resumeFromPage();
}

void idleWeb(bool sleep) {
  present();
  showPointerPanels();  // the charges may have changed under a pointer that stands still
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

namespace {

// Read the page's text which (a PageText) as a script into script: false when the page has
// none, or when it has a bad line (error says which).
bool readPageScript(int which, Script& script, std::string& error) {
  int length = 0;
  char* text = copyPageText(which, &length);
  if (!text) return false;
  const bool parsed = parseScript(std::string_view(text, size_t(length)), script, error);
  std::free(text);
  return parsed;
}

}  // namespace

const Script* loadPageScript() {
  static Script script;
  std::string error;
  if (!readPageScript(startScriptText, script, error)) {
    if (!error.empty()) reportScriptError(error.c_str());
    return nullptr;
  }
  if (!script.cut.empty()) std::fprintf(stderr, "efield: start script: %s\n", script.cut.c_str());
  return &script;
}

const Script* loadPageLesson(const Script* script) {
  static Script lesson;
  std::string error;
  return script && readPageScript(lessonText, lesson, error) ? &lesson : script;
}

void startPageBackend(Panels panels, DrawVectorPicture svg, PointerStep pointerStep, const Script* script) {
  host.lastYield = emscripten_get_now();
  startPace(host.pace, pagePace());
  host.panels = panels;
  for (const Panel& panel : panels) {
    if (panel.place == PanelPlace::strip && panel.text) showPanelText(panel.name, panel.text(-1, -1).c_str());
  }
  std::string viewNames, viewKeys;
  for (const ViewRow& row : viewRows) {
    viewNames += std::string(row.name) + "\n";
    viewKeys += std::string(row.pageKey) + "\n";
  }
  offerViews(viewNames.c_str(), viewKeys.c_str());
  host.svg = svg;
  host.pointerStep = pointerStep;
  host.scriptPlaying = script != nullptr;
  startInputRoute(Backend{pollWeb, idleWeb, waitFrameWeb, endWeb, skipPicture, endScriptOnPage, pollsUnheld}, script);
}

std::string pageRecordingPath() {
  int length = 0;
  char* path = copyPageText(recordingPathText, &length);
  if (!path) return "";
  const std::string copy(path, size_t(length));
  std::free(path);
  return copy;
}

// The page's "SVG" link: the screen as it is now, offered as an SVG download named by the page.
extern "C" EMSCRIPTEN_KEEPALIVE void saveSvgPicture() {
  renderFrame(*host.frames.latest);
  downloadSvg(host.svg(*host.frames.latest).c_str(), "");
}

// The page switched recording off: the recording ends here, unless a panel (a lesson's
// task) keeps it for handing in.
extern "C" EMSCRIPTEN_KEEPALIVE void stopRecording() {
  if (!panelsHandIn(host.panels)) closeRecording();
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

}  // namespace efield
