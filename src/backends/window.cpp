// The window backend: the screen in a resizable SDL window, keys and mouse from it.
//
// The program polls the host millions of times a second while it traces, so a poll is a
// counter increment and, every few hundred polls, one clock read; events are pumped about
// every millisecond and a frame is presented at about 60 Hz, only when the picture differs
// from the one on screen. The software renderer is used: without a GPU it costs a small
// part of what the GL renderers cost per frame, and since it has no vsync, frames are
// paced by our own clock.
//
// With a pace (--pace), a poll holds the program until its step's time has come, sleeping
// in the event wait so that the window, Stop and the keys stay as quick as ever; input that
// arrives ends the hold at once.
//
// The panels beside the screen (platform/panels.h): while the pointer moves over the
// picture, the title bar shows the pointer's panels for the pixel under it (the probe's
// line); each strip panel that has text (a lesson's task) shows in a strip under the screen
// (backends/panelstrip.h), and its requests are keys: the task's F8 checks it and Shift+F8
// hands the session in, asking the student's name the first time in the strip. Neither key,
// nor the name's keys, reach the program, and a click on a strip is no click of the program's.
//
// Developer switch: with EFIELD_FRAME_STATS set in the environment, every due frame is
// presented even when nothing changed, and at the end the program prints on stderr how
// many frames it presented and the CPU time each took (tools/measure-cpu.sh uses this).
#include "backends/window.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "backends/fullscreen.h"
#include "backends/pictures.h"
#include "backends/kit.h"
#include "backends/panelstrip.h"
#include "backends/window_icon.h"
#include "backends/x11_errors.h"
#include "platform/display.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/keymap.h"
#include "platform/mousedriver.h"
#include "platform/pace.h"
#include "platform/panels.h"
#include "platform/instruments.h"
#include "platform/views.h"
#include "session/input.h"
#include "session/outputfile.h"
#include "session/picturefile.h"
#include "session/route.h"
#include "session/script.h"
#include "session/task.h"

namespace efield {

namespace {

constexpr int64_t framePeriodNs = 1'000'000'000 / 60;  // about 60 frames a second
constexpr int64_t pumpPeriodNs = 1'000'000;            // events about every millisecond
constexpr long pollsPerClockRead = 256;                // polls between two clock reads
constexpr int64_t titleShownNs = 4'000'000'000;        // how long the title shows a message
constexpr const char* windowTitle = "efield";
constexpr double wholeStepLoss = 1.0 / 8;              // the most of its size a whole scale may cost
// The class of the window (X's WM_CLASS, Wayland's app id): the id of the desktop entry,
// so that docks and task bars know the window as the program's and show its icon.
constexpr const char* windowClass = "org.efield.efield";

// A strip under the screen and the panel it shows.
struct WindowStrip {
  const Panel* panel = nullptr;
  PanelStrip lines;                 // its lines and their picture
  SDL_Texture* texture = nullptr;   // the picture, at its own size
  bool changed = true;              // the picture has to be drawn again
};

// The window and the state of its presentation and playback.
struct WindowBackend {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;  // the picture in XRGB, at the window's scale
  int textureScale = 0;            // scale the texture was made for
  bool wholeStep = true;           // the picture is shown at a whole scale (else brought down to fit)
  bool textureCurrent = false;     // the texture holds the picture of onScreen
  bool keepsPicture = false;       // the renderer keeps its picture between presents (software)
  FramePair frames;                // the frame rendered last and the one the window shows
  bool repaint = true;             // the window needs its picture again (new, exposed, resized)
  bool cursorShown = true;         // the system cursor is shown over the window
  long polls = 0;                  // polls since the last clock read
  int64_t nextPump = 0;            // clock time at which the poll pumps events again, ns
  int64_t nextFrame = 0;           // clock time at which the next frame is due, ns
  bool frameStats = false;         // developer switch: present every due frame and count
  long framesPresented = 0;        // frames presented, for the developer switch and the benchmarks
  std::clock_t presentCpu = 0;     // CPU time spent presenting, for the developer switch
  std::string shots;               // the folder for pictures; "": the user's pictures folder
  int64_t titleUntil = 0;          // clock time at which the title shows the name again; 0: it does
  std::string title;               // the window's title now
  Pace pace;                       // the pace of a busy program (--pace)
  Panels panels;                     // the panels beside the screen
  DrawVectorPicture svg = nullptr;   // the screen as SVG, or none
  bool viewsAsked[viewCount] = {};   // each view as the user's last toggle asked for it
  int pointerX = -1, pointerY = -1;  // the pixel under the pointer; -1 when it is outside
  bool probeStale = false;         // the pointer's panels may have changed since the title showed them
  std::vector<WindowStrip> strips;  // the strips under the screen, top to bottom
  WindowStrip* asking = nullptr;   // the strip that takes the keys as the student's name, or none
  const PanelRequest* askedFor = nullptr;  // the request the name is asked for
  std::string typedName;           // the name typed so far
  std::string studentName;         // the name given last, offered at the next hand-in
  bool stdoutLost = false;         // stdout failed (its reader has gone): pictures are named in the title only
  bool pointerKeys = false;        // the arrow keys, Enter and Space work the pointer (F9 switches)
  bool movingAsked = false;        // "Move charges" as F4 has asked for it last
  PointerStep pointerStep = nullptr;  // the pixels of a Shift step of that pointer, or none
};
WindowBackend host;

// A key of the keyboard as SDL names it, and the PC key it is.
struct KeyOfScancode {
  SDL_Scancode scancode;
  PcKey key;
};

// F4, F11, F12, PrintScreen and the views' keys (F3, F5 to F7) are missing on purpose: the
// window keeps them for itself.
constexpr KeyOfScancode pcKeys[] = {
    {SDL_SCANCODE_ESCAPE, {0x01, false}},    {SDL_SCANCODE_1, {0x02, false}},
    {SDL_SCANCODE_2, {0x03, false}},         {SDL_SCANCODE_3, {0x04, false}},
    {SDL_SCANCODE_4, {0x05, false}},         {SDL_SCANCODE_5, {0x06, false}},
    {SDL_SCANCODE_6, {0x07, false}},         {SDL_SCANCODE_7, {0x08, false}},
    {SDL_SCANCODE_8, {0x09, false}},         {SDL_SCANCODE_9, {0x0A, false}},
    {SDL_SCANCODE_0, {0x0B, false}},         {SDL_SCANCODE_MINUS, {0x0C, false}},
    {SDL_SCANCODE_EQUALS, {0x0D, false}},    {SDL_SCANCODE_BACKSPACE, {0x0E, false}},
    {SDL_SCANCODE_TAB, {0x0F, false}},       {SDL_SCANCODE_Q, {0x10, false}},
    {SDL_SCANCODE_W, {0x11, false}},         {SDL_SCANCODE_E, {0x12, false}},
    {SDL_SCANCODE_R, {0x13, false}},         {SDL_SCANCODE_T, {0x14, false}},
    {SDL_SCANCODE_Y, {0x15, false}},         {SDL_SCANCODE_U, {0x16, false}},
    {SDL_SCANCODE_I, {0x17, false}},         {SDL_SCANCODE_O, {0x18, false}},
    {SDL_SCANCODE_P, {0x19, false}},         {SDL_SCANCODE_LEFTBRACKET, {0x1A, false}},
    {SDL_SCANCODE_RIGHTBRACKET, {0x1B, false}}, {SDL_SCANCODE_RETURN, {0x1C, false}},
    {SDL_SCANCODE_A, {0x1E, false}},         {SDL_SCANCODE_S, {0x1F, false}},
    {SDL_SCANCODE_D, {0x20, false}},         {SDL_SCANCODE_F, {0x21, false}},
    {SDL_SCANCODE_G, {0x22, false}},         {SDL_SCANCODE_H, {0x23, false}},
    {SDL_SCANCODE_J, {0x24, false}},         {SDL_SCANCODE_K, {0x25, false}},
    {SDL_SCANCODE_L, {0x26, false}},         {SDL_SCANCODE_SEMICOLON, {0x27, false}},
    {SDL_SCANCODE_APOSTROPHE, {0x28, false}}, {SDL_SCANCODE_GRAVE, {0x29, false}},
    {SDL_SCANCODE_BACKSLASH, {0x2B, false}}, {SDL_SCANCODE_Z, {0x2C, false}},
    {SDL_SCANCODE_X, {0x2D, false}},         {SDL_SCANCODE_C, {0x2E, false}},
    {SDL_SCANCODE_V, {0x2F, false}},         {SDL_SCANCODE_B, {0x30, false}},
    {SDL_SCANCODE_N, {0x31, false}},         {SDL_SCANCODE_M, {0x32, false}},
    {SDL_SCANCODE_COMMA, {0x33, false}},     {SDL_SCANCODE_PERIOD, {0x34, false}},
    {SDL_SCANCODE_SLASH, {0x35, false}},     {SDL_SCANCODE_SPACE, {0x39, false}},
    {SDL_SCANCODE_F1, {0x3B, false}},        {SDL_SCANCODE_F2, {0x3C, false}},
    {SDL_SCANCODE_F3, {0x3D, false}},        {SDL_SCANCODE_F4, {0x3E, false}},
    {SDL_SCANCODE_F8, {0x42, false}},
    {SDL_SCANCODE_F9, {0x43, false}},        {SDL_SCANCODE_F10, {0x44, false}},
    {SDL_SCANCODE_HOME, {0x47, false}},
    {SDL_SCANCODE_UP, {0x48, false}},        {SDL_SCANCODE_PAGEUP, {0x49, false}},
    {SDL_SCANCODE_LEFT, {0x4B, false}},      {SDL_SCANCODE_RIGHT, {0x4D, false}},
    {SDL_SCANCODE_END, {0x4F, false}},       {SDL_SCANCODE_DOWN, {0x50, false}},
    {SDL_SCANCODE_PAGEDOWN, {0x51, false}},  {SDL_SCANCODE_INSERT, {0x52, false}},
    {SDL_SCANCODE_DELETE, {0x53, false}},    {SDL_SCANCODE_KP_7, {0x47, true}},
    {SDL_SCANCODE_KP_8, {0x48, true}},       {SDL_SCANCODE_KP_9, {0x49, true}},
    {SDL_SCANCODE_KP_MINUS, {0x4A, true}},   {SDL_SCANCODE_KP_4, {0x4B, true}},
    {SDL_SCANCODE_KP_5, {0x4C, true}},       {SDL_SCANCODE_KP_6, {0x4D, true}},
    {SDL_SCANCODE_KP_PLUS, {0x4E, true}},    {SDL_SCANCODE_KP_1, {0x4F, true}},
    {SDL_SCANCODE_KP_2, {0x50, true}},       {SDL_SCANCODE_KP_3, {0x51, true}},
    {SDL_SCANCODE_KP_0, {0x52, true}},       {SDL_SCANCODE_KP_PERIOD, {0x53, true}},
    {SDL_SCANCODE_KP_MULTIPLY, {0x37, true}}, {SDL_SCANCODE_KP_DIVIDE, {0x35, true}},
    {SDL_SCANCODE_KP_ENTER, {0x1C, true}},
};

// The PC key of an SDL scancode; false for keys a PC keyboard of the program lacks.
bool pcKeyOf(SDL_Scancode scancode, PcKey& key) {
  for (const KeyOfScancode& entry : pcKeys) {
    if (entry.scancode == scancode) {
      key = entry.key;
      return true;
    }
  }
  return false;
}

// The clock that paces frames and pumping, in nanoseconds.
int64_t clockNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The clock in milliseconds, as a pace counts.
double clockMs() { return double(clockNow()) / 1e6; }

// The height of the strips under the screen.
int stripsHeight() {
  int height = 0;
  for (const WindowStrip& strip : host.strips) height += strip.lines.height;
  return height;
}

// The height of the window's picture: the screen, and the strips under it.
int windowHeight() { return screenHeight + stripsHeight(); }

// The scale of the texture that shows the 640 × 480 picture in the window now. The picture
// (with the strips under it) fills the largest box of its shape that fits: where a
// whole multiple of it costs at most an eighth of that box, at that whole scale (every
// pixel of the picture the same square of the window's pixels); otherwise the texture is made at the next whole scale up and SDL brings
// it down to the box with linear filtering, so that every pixel of the picture is the same
// size and only its edges blend, over a window pixel at most (a projector's 1024 × 768
// gets a 1024 × 768 picture instead of 640 × 480 in the middle).
int outputScale() {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(host.renderer, &width, &height);
  const double fit = std::min(double(width) / screenWidth, double(height) / windowHeight());
  const int whole = std::max(1, int(fit));
  const bool wholeStep = whole >= fit * (1 - wholeStepLoss);
  if (wholeStep != host.wholeStep) {
    SDL_RenderSetIntegerScale(host.renderer, wholeStep ? SDL_TRUE : SDL_FALSE);
    host.wholeStep = wholeStep;
    host.repaint = true;
  }
  return wholeStep ? whole : whole + 1;
}

// Bring a strip's texture up to date with its lines.
void updateStripTexture(WindowStrip& strip) {
  strip.changed = false;
  if (!strip.texture)
    strip.texture = SDL_CreateTexture(host.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                      screenWidth, strip.lines.height);
  void* pixels = nullptr;
  int pitch = 0;
  if (!strip.texture || SDL_LockTexture(strip.texture, nullptr, &pixels, &pitch) != 0) return;
  drawPanelStrip(strip.lines);
  for (int y = 0; y < strip.lines.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
    for (int x = 0; x < screenWidth; ++x) row[x] = frameRgb[strip.lines.pixels[y][x]];
  }
  SDL_UnlockTexture(strip.texture);
}

// A texture for the picture at scale; false if none can be made.
bool prepareTexture(int scale) {
  if (host.texture && scale == host.textureScale) return true;
  SDL_DestroyTexture(host.texture);
  host.textureCurrent = false;
  host.texture = SDL_CreateTexture(host.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                   screenWidth * scale, screenHeight * scale);
  host.textureScale = scale;
  return host.texture != nullptr;
}

// The texture's filter: the nearest pixel at a whole step, linear when SDL brings it down.
void chooseTextureFilter() {
  SDL_SetTextureScaleMode(host.texture, host.wholeStep ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

// Colours of a row, each repeated times times into out; times 0 repeats each scale times.
// A fixed count lets the compiler unroll the repetition, which makes it several times faster.
template <int times>
void repeatColors(const uint32_t* colors, uint32_t* out, int scale) {
  const int count = times ? times : scale;
  for (int x = 0; x < screenWidth; ++x) {
    for (int k = 0; k < count; ++k) *out++ = colors[x];
  }
}

// One row of palette indices as colours, each pixel repeated scale times. The colours go
// through a local row first: the compiler then knows that the writes to out change
// neither it nor the indices.
void widenRow(const uint8_t* source, uint32_t* out, int scale) {
  using Repeat = void (*)(const uint32_t*, uint32_t*, int);
  static constexpr Repeat repeats[] = {repeatColors<0>, repeatColors<1>, repeatColors<2>,
                                       repeatColors<3>, repeatColors<4>, repeatColors<5>,
                                       repeatColors<6>, repeatColors<7>, repeatColors<8>};
  uint32_t colors[screenWidth];
  for (int x = 0; x < screenWidth; ++x) colors[x] = frameRgb[source[x]];
  repeats[scale <= 8 ? scale : 0](colors, out, scale);
}

// Put frame into the window: the palette's colours, scaled here by whole pixels (a text
// frame stretched to the same 4:3 picture) so that SDL only copies the texture, which
// costs far less than its own scaling. Where the texture holds the window's picture, only
// the rows top to bottom of a graphics frame are converted again: during a run a frame
// changes in a few rows, and converting the colours is most of what a frame costs.
void showFrame(const Frame& frame, int top, int bottom) {
  const int scale = outputScale();
  if (!prepareTexture(scale)) return;
  chooseTextureFilter();
  const int height = screenHeight * scale;
  const bool partly = host.textureCurrent && frame.height == screenHeight;
  const int first = partly ? top * scale : 0, end = partly ? (bottom + 1) * scale : height;
  if (first < end) {
    SDL_Rect band{0, first, screenWidth * scale, end - first};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(host.texture, &band, &pixels, &pitch) != 0) return;
    const size_t rowBytes = sizeof(uint32_t) * screenWidth * scale;
    int sourceRow = -1;
    for (int y = first; y < end; ++y) {
      uint8_t* row = static_cast<uint8_t*>(pixels) + (y - first) * pitch;
      const int from = y * frame.height / height;
      if (from == sourceRow) {
        std::memcpy(row, row - pitch, rowBytes);
      } else {
        widenRow(frame.pixels[from], reinterpret_cast<uint32_t*>(row), scale);
      }
      sourceRow = from;
    }
    SDL_UnlockTexture(host.texture);
  }
  host.textureCurrent = true;
  if (host.repaint || !host.keepsPicture) {
    SDL_SetRenderDrawColor(host.renderer, 0, 0, 0, 255);
    SDL_RenderClear(host.renderer);  // the black bars
  }
  const SDL_Rect screen{0, 0, screenWidth, screenHeight};
  SDL_RenderCopy(host.renderer, host.texture, nullptr, &screen);
  int stripTop = screenHeight;
  for (const WindowStrip& strip : host.strips) {
    const SDL_Rect place{0, stripTop, screenWidth, strip.lines.height};
    if (strip.texture) SDL_RenderCopy(host.renderer, strip.texture, nullptr, &place);
    stripTop += strip.lines.height;
  }
  SDL_RenderPresent(host.renderer);
}

// Render the screen into latest; whether the window has to show it (it differs from the
// window's picture, or the window needs repainting).
bool renderChangedFrame() {
  for (WindowStrip& strip : host.strips) {
    if (!strip.changed) continue;
    updateStripTexture(strip);
    host.repaint = true;
  }
  const bool changed = renderChangedRows(host.frames);
  return host.repaint || host.frameStats || changed;
}

// Show the frame rendered last and make it the window's picture.
void showLatestFrame() {
  const std::clock_t start = std::clock();
  showFrame(*host.frames.latest, host.frames.changedTop, host.frames.changedBottom);
  swapFrames(host.frames);
  host.repaint = false;
  host.probeStale = true;  // what the panels read may have moved with the picture (a probe, a test charge)
  host.presentCpu += std::clock() - start;
  ++host.framesPresented;
}

// Present the screen if it changed.
void presentFrame() {
  if (renderChangedFrame()) showLatestFrame();
}

// Count the next frame one period on; a late frame starts the count anew.
void scheduleNextFrame(int64_t now) {
  host.nextFrame = host.nextFrame + framePeriodNs > now ? host.nextFrame + framePeriodNs : now + framePeriodNs;
}

// Show the system arrow over the window exactly while the program's cursor is visible.
void updateCursor() {
  if (followCursor(host.cursorShown)) SDL_ShowCursor(host.cursorShown ? SDL_ENABLE : SDL_DISABLE);
}

// Switch between the window and desktop full screen.
void toggleFullscreen() {
  toggleWindowFullscreen(host.window);
  host.repaint = true;
}

// Make text the window's title.
void setTitle(const std::string& text) {
  if (text == host.title) return;
  SDL_SetWindowTitle(host.window, text.c_str());
  host.title = text;
}

// Show text as the window's title for a few seconds, then the program's name again.
void showInTitle(const std::string& text) {
  setTitle(text);
  host.titleUntil = clockNow() + titleShownNs;
}

// Once a message has been shown long enough, the title shows the program's name again,
// with the pointer's panels for the pixel under the pointer (the probe's line).
void updateTitle() {
  if (host.titleUntil != 0) {
    if (clockNow() < host.titleUntil) return;
    host.titleUntil = 0;
    host.probeStale = true;
  }
  if (!host.probeStale) return;
  host.probeStale = false;
  const std::string probe = panelText(host.panels, PanelPlace::pointer, host.pointerX, host.pointerY, "   ");
  setTitle(probe.empty() ? windowTitle : std::string(windowTitle) + "   " + probe);
}

// Say on stdout where a picture went. Should stdout be gone (a pipe whose reader has
// ended), say so once on stderr: the window's title still names every picture.
void tellSaved(const std::string& shownPath) {
  if (host.stdoutLost) return;
  if (std::printf("saved %s\n", shownPath.c_str()) >= 0 && std::fflush(stdout) == 0) return;
  host.stdoutLost = true;
  std::fprintf(stderr, "efield: standard output: %s; the window's title names the pictures saved\n", std::strerror(errno));
}

// The folder of the pictures and the sessions handed in: --shots DIR, else the user's.
std::string picturesFolder() { return host.shots.empty() ? findPicturesFolder() : host.shots; }

// The names for a new file in folder stamped now, with extension: the first, then the ones
// after it, for when the first is taken.
std::function<std::string(int)> newNamesIn(const std::string& folder, const std::string& extension) {
  const std::time_t now = std::time(nullptr);
  return [folder, now, extension](int number) { return picturePath(folder, now, number, extension); };
}

// Write the screen to a new PNG or SVG file in the pictures folder, and say where in the
// terminal and in the window's title, escaped as messages are: a folder's name never
// reaches a terminal as its commands.
void saveScreenshot(const char* extension) {
  renderFrame(*host.frames.latest);
  std::string path, error;
  if (writeNewPicture(newNamesIn(picturesFolder(), extension), *host.frames.latest, host.svg, path, error)) {
    const std::string shownPath = escapeForMessage(path);
    tellSaved(shownPath);
    showInTitle("saved " + shownPath);
  } else {
    std::fprintf(stderr, "efield: %s\n", error.c_str());
    showInTitle("not saved: " + error);
  }
}

// Show status in a strip's status line.
void showInStrip(WindowStrip& strip, const std::string& status) {
  strip.lines.status = status;
  strip.changed = true;
}

// Save the answer of a named request (the session handed in by the student named) in a new
// file beside the pictures, and say where in the strip, the title and the terminal.
void saveAnswer(WindowStrip& strip, const PanelRequest& request) {
  const std::string text = request.answer(host.studentName);
  const std::string folder = picturesFolder();
  std::string path, reason;
  if (!writeNewFileWhole(newNamesIn(folder, "txt"), fillWithText(text), path, reason)) {
    std::fprintf(stderr, "efield: %s: %s\n", escapeForMessage(folder).c_str(), reason.c_str());
    showInTitle("not saved: " + reason);
    showInStrip(strip, "not saved: " + reason);
    return;
  }
  const std::string shownPath = escapeForMessage(path);
  tellSaved(shownPath);
  showInTitle("saved " + shownPath);
  char said[600];
  std::snprintf(said, sizeof said, strip.panel->savedTo, shownPath.c_str());
  showInStrip(strip, said);
}

// Show the name asked for, as typed so far.
void showTypedName() { showInStrip(*host.asking, host.asking->panel->askName + host.typedName + "_"); }

// A strip's request by its key: an answer shown in the strip (F8, the task's Check), or
// one saved as a file (Shift+F8, the session handed in), asking the student's name every
// time: a pupil at a desk another left never hands in under the other's name. The name
// given last is offered, to be confirmed with Enter or typed over.
void askStrip(WindowStrip& strip, const PanelRequest& request) {
  if (!request.named) {
    strip.lines.answer = splitLines(request.answer(""));
    strip.changed = true;
    return;
  }
  host.asking = &strip;
  host.askedFor = &request;
  host.typedName = host.studentName;
  SDL_StartTextInput();
  showTypedName();
}

// A key while the name is asked: Enter saves, Esc gives up, Backspace takes back the last
// character; the characters come as text input. No key reaches the program meanwhile.
void takeNameKey(SDL_Scancode code) {
  WindowStrip& strip = *host.asking;
  if (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER || code == SDL_SCANCODE_ESCAPE) {
    host.asking = nullptr;
    SDL_StopTextInput();
    if (code != SDL_SCANCODE_ESCAPE && !host.typedName.empty()) {
      host.studentName = host.typedName;
      return saveAnswer(strip, *host.askedFor);
    }
    return showInStrip(strip, strip.panel->keys);
  }
  if (code == SDL_SCANCODE_BACKSPACE) {
    while (!host.typedName.empty() && (static_cast<unsigned char>(host.typedName.back()) & 0xC0) == 0x80)
      host.typedName.pop_back();
    if (!host.typedName.empty()) host.typedName.pop_back();
    showTypedName();
  }
}

// Characters typed into the name (at most 60 bytes of it).
void takeNameText(const char* text) {
  if (!host.asking || host.typedName.size() + std::strlen(text) > 60) return;
  host.typedName += text;
  showTypedName();
}

// The keys of the strips' requests, and every key while a name is asked; false for the others.
bool handleStripKey(const SDL_KeyboardEvent& key) {
  if (host.asking) {
    if (!key.repeat) takeNameKey(key.keysym.scancode);
    return true;
  }
  PcKey pressed{};
  if (!pcKeyOf(key.keysym.scancode, pressed) || pressed.keypad) return false;
  const bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
  for (WindowStrip& strip : host.strips) {
    for (const PanelRequest& request : strip.panel->requests) {
      if (request.scanCode != pressed.scanCode || request.shift != shift) continue;
      if (!key.repeat) askStrip(strip, request);
      return true;
    }
  }
  return false;
}

// The view whose key (its row's windowKey) code is; -1 for none.
int viewOfKey(SDL_Scancode code) {
  for (int v = 0; v < viewCount; ++v)
    if (code == SDL_GetScancodeFromName(std::string(viewRows[v].windowKey).c_str())) return v;
  return -1;
}

// Turn view v on or off: an event on the input route, so that the recording keeps it and a
// playback shows the view at the same moment.
void toggleView(int v) {
  host.viewsAsked[v] = !host.viewsAsked[v];
  queueViewToggle(View(v), host.viewsAsked[v]);
}

// The keys of the charges: F4 switches "Move charges", Ctrl+Z undoes, Ctrl+Y and
// Ctrl+Shift+Z redo, Del over a charge removes it while charges move; each an event on the
// input route. False for every other key.
bool handleHandKey(const SDL_KeyboardEvent& key) {
  const SDL_Scancode code = key.keysym.scancode;
  const Uint16 mod = key.keysym.mod;
  const bool ctrl = (mod & KMOD_CTRL) && !(mod & KMOD_ALT), shift = (mod & KMOD_SHIFT) != 0;
  if (code == SDL_SCANCODE_F4 && !(mod & (KMOD_CTRL | KMOD_ALT | KMOD_SHIFT))) {
    if (key.repeat) return true;
    host.movingAsked = !host.movingAsked;
    queueMovingSwitch(host.movingAsked);
    showInTitle(host.movingAsked ? "Move charges on: drag a charge, click it for its value (F4 switches off)"
                                 : "Move charges off");
    return true;
  }
  if (ctrl && (code == SDL_SCANCODE_Z || code == SDL_SCANCODE_Y)) {
    queueChargeEdit(ChargeEdit{.kind = code == SDL_SCANCODE_Z && !shift ? EditKind::undo : EditKind::redo});
    return true;
  }
  return code == SDL_SCANCODE_DELETE && !(mod & (KMOD_CTRL | KMOD_ALT | KMOD_SHIFT)) && host.pointerX >= 0 && removeChargeAt(host.pointerX, host.pointerY);
}

// A script's snap: PNG, or SVG for a name ending in .svg.
bool savePicture(const std::string& path, const Frame& frame, std::string& error) {
  return writePicture(path, frame, host.svg, error);
}

// Carry out a key that the window keeps for itself; false for the program's keys.
// PrintScreen and F12 save a picture (desktops often take PrintScreen for themselves),
// Shift+F12 the same as SVG, Alt+Enter and F11 toggle full screen, the views' keys show
// or take away their views, F10 releases a test charge at probe A, F9 switches the
// keyboard's pointer on and off.
bool handleWindowKey(const SDL_KeyboardEvent& key) {
  if (handleStripKey(key)) return true;
  const SDL_Scancode code = key.keysym.scancode;
  const bool altEnter = (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) && (key.keysym.mod & KMOD_ALT);
  const bool picture = code == SDL_SCANCODE_PRINTSCREEN || code == SDL_SCANCODE_F12;
  const int view = viewOfKey(code);
  if (handleHandKey(key)) return true;
  if (!altEnter && !picture && view < 0 && code != SDL_SCANCODE_F11 && code != SDL_SCANCODE_F9 && code != SDL_SCANCODE_F10)
    return false;
  if (key.repeat) return true;
  if (code == SDL_SCANCODE_F10) {
    queueLaunch(LaunchStart{.q = instruments.testCharge});
  } else if (code == SDL_SCANCODE_F9) {
    host.pointerKeys = !host.pointerKeys;
    showInTitle(host.pointerKeys ? "pointer keys on: arrows move, Enter clicks (F9 switches off)" : "pointer keys off");
  } else if (view >= 0) {
    toggleView(view);
  } else if (picture) {
    saveScreenshot(code == SDL_SCANCODE_F12 && (key.keysym.mod & KMOD_SHIFT) ? "svg" : "png");
  } else {
    toggleFullscreen();
  }
  return true;
}

// The program's modifier bits of a key event.
int modifiersOf(const SDL_KeyboardEvent& event) {
  const Uint16 mod = event.keysym.mod;
  return (mod & KMOD_SHIFT ? keyShift : 0) | (mod & KMOD_CTRL ? keyCtrl : 0) | (mod & KMOD_ALT ? keyAlt : 0);
}

// The pointer moved to (x, y): the probe follows it.
void notePointer(int x, int y) {
  host.pointerX = x;
  host.pointerY = y;
  host.probeStale = true;
}

// With the keyboard's pointer on, a key that works it: true once it has moved the pointer
// (the system's cursor goes with it) or clicked.
bool usedForPointer(const SDL_KeyboardEvent& event) {
  PcKey key{};
  if (!host.pointerKeys || !pcKeyOf(event.keysym.scancode, key)) return false;
  const PointerKey used = usePointerKey(key, modifiersOf(event), host.pointerStep ? host.pointerStep() : 1);
  if (used == PointerKey::moved) {
    notePointer(mouseDriver.x, mouseDriver.y);
    int x = 0, y = 0;
    SDL_RenderLogicalToWindow(host.renderer, mouseDriver.x + 0.5f, mouseDriver.y + 0.5f, &x, &y);
    SDL_WarpMouseInWindow(host.window, x, y);
  }
  return used != PointerKey::none;
}

// The BIOS keystroke of a key that went down; false for a key the PC lacks or gives nothing for.
bool keystrokeOfKey(const SDL_KeyboardEvent& event, Keystroke& keystroke) {
  PcKey key{};
  if (!pcKeyOf(event.keysym.scancode, key)) return false;
  return biosKeystroke(key, modifiersOf(event), keystroke);
}

// The driver's button number of an SDL button; -1 for the others.
int driverButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

// Take an input event: a motion moves the pointer at once (the program asks only where
// buttons went down and up); a key or button goes on the input route, which hands it to
// the program at a poll or wait. Positions are already in the 640 × 480 picture; those on
// the black bars are clamped to its edge.
void takeInput(const SDL_Event& event) {
  InputEvent input;
  if (event.type == SDL_KEYDOWN) {
    if (!usedForPointer(event.key) && keystrokeOfKey(event.key, input.key)) queueInput(input);
    return;
  }
  const bool motion = event.type == SDL_MOUSEMOTION;
  // The hand lets go of a charge wherever the left button comes up, beyond the screen too
  // (out of the work area a charge is removed); Shift puts it onto the grid.
  const bool grid = (SDL_GetModState() & KMOD_SHIFT) != 0;
  if (event.type == SDL_MOUSEBUTTONUP && driverButton(event.button.button) == 0 &&
      takeHandRelease(event.button.x, event.button.y, grid))
    return;
  // The strips under the screen are no part of the program's screen.
  if (!motion && event.button.y >= screenHeight && !host.strips.empty()) return;
  const int x = std::clamp(motion ? event.motion.x : event.button.x, 0, screenWidth - 1);
  const int y = std::clamp(motion ? event.motion.y : event.button.y, 0, screenHeight - 1);
  if (motion) {
    moveMouse(x, y);
    notePointer(x, y);
    dragProbe(x, y);
    takeHandMotion(event.motion.x, event.motion.y, grid);
    return;
  }
  const int button = driverButton(event.button.button);
  const bool down = event.type == SDL_MOUSEBUTTONDOWN;
  // While charges move, the hand takes the left button's press on one.
  if (button == 0 && down && takeHandPress(x, y)) return;
  if (button >= 0) queueButton(down ? InputKind::press : InputKind::release, x, y, button);
}

[[noreturn]] void endWindow(int status);

// React to one event: close, repaint, the window's own keys, the program's input. Closing
// the window is the user's end of the program, with status 0 wherever its script stood.
void handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      endWindow(0);
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        host.repaint = true;
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
        host.pointerX = host.pointerY = -1;
        host.probeStale = true;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      host.repaint = true;
      host.textureCurrent = false;  // the texture may have lost its picture
      break;
    case SDL_TEXTINPUT:
      takeNameText(event.text.text);
      break;
    case SDL_KEYDOWN:
      if (handleWindowKey(event.key)) break;
      [[fallthrough]];
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      takeInput(event);
      break;
    default:
      break;
  }
}

// Handle every waiting event.
void pumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handleEvent(event);
  updateCursor();
  updateTitle();
}

// Sleep until an event arrives or the clock reaches deadline (never, when negative);
// handle what arrived. The cursor is brought up to date first: the sleep may be long.
void waitForEvent(int64_t deadline) {
  updateCursor();
  const int64_t left = deadline - clockNow();
  SDL_Event event;
  if (deadline < 0 ? SDL_WaitEvent(&event) : left > 0 && SDL_WaitEventTimeout(&event, int((left + 999'999) / 1'000'000)))
    handleEvent(event);
  pumpEvents();
}

// Every pollsPerClockRead-th poll: pump events when they are due, present when a frame is.
// Kept out of pollWindow so that the polls in between cost a count and a test.
[[gnu::noinline]] void pollClock() {
  host.polls = 0;
  const int64_t now = clockNow();
  if (now >= host.nextPump) {
    pumpEvents();
    host.nextPump = now + pumpPeriodNs;
  }
  if (now >= host.nextFrame) {
    presentFrame();
    scheduleNextFrame(now);
  }
}

// While the pace holds the program: events are handled and frames presented, and input
// for the program ends the hold.
void waitAtPace(double nowMs, double dueMs) {
  const auto now = static_cast<int64_t>(nowMs * 1e6);
  if (now >= host.nextFrame) {
    presentFrame();
    scheduleNextFrame(now);
  }
  waitForEvent(std::min(static_cast<int64_t>(dueMs * 1e6), host.nextFrame));
}

void pollWindow(long polls) {
  if (host.pace.stepsPerSecond > 0) holdAtPace(host.pace, clockMs, waitAtPace);
  host.polls += polls;
  if (host.polls >= pollsPerClockRead) pollClock();
}

// The program waits for input, so the screen cannot change while it sleeps: a changed
// picture is shown as soon as its frame is due, and then the sleep lasts until input
// arrives. Without sleep (the route has input for the program: the start script's, or
// the user's queued) the events that came meanwhile are taken and the wait is over.
void idleWindow(bool sleep) {
  bool unshown = renderChangedFrame();
  const int64_t now = clockNow();
  if (unshown && now >= host.nextFrame) {
    showLatestFrame();
    scheduleNextFrame(now);
    unshown = host.frameStats;  // the developer switch keeps presenting every frame
  }
  host.probeStale = true;  // the charges may have changed under a pointer that stands still
  if (sleep) {
    updateTitle();
    // Sleep until input, or until the next frame or the title's message are due.
    int64_t deadline = unshown ? host.nextFrame : -1;
    if (host.titleUntil != 0 && (deadline < 0 || host.titleUntil < deadline)) deadline = host.titleUntil;
    waitForEvent(deadline);
  } else {
    pumpEvents();
  }
  notePaceWait(host.pace);
}

void waitFrameWindow() {
  presentFrame();
  const int64_t now = clockNow();
  if (host.nextFrame <= now) host.nextFrame = now + framePeriodNs;
  while (clockNow() < host.nextFrame) waitForEvent(host.nextFrame);
  host.nextFrame += framePeriodNs;
  notePaceWait(host.pace);
}

[[noreturn]] void endWindow(int status) {
  if (host.frameStats && host.framesPresented > 0) {
    const double msEach = 1000.0 * double(host.presentCpu) / CLOCKS_PER_SEC / double(host.framesPresented);
    std::fprintf(stderr, "efield: %ld frames presented, %.3f ms CPU each\n", host.framesPresented, msEach);
  }
  std::fflush(stdout);
  SDL_DestroyTexture(host.texture);
  for (const WindowStrip& strip : host.strips) SDL_DestroyTexture(strip.texture);
  SDL_DestroyRenderer(host.renderer);
  SDL_DestroyWindow(host.window);
  SDL_Quit();
  std::exit(status);
}

// The scale asked for, or the largest whole one whose window fits the usable display; a
// scale asked for that does not fit is brought down to that one, with a line saying so.
int windowScale(int asked) {
  SDL_Rect usable{0, 0, screenWidth, windowHeight()};
  SDL_GetDisplayUsableBounds(0, &usable);
  const int fits = std::clamp(std::min(usable.w / screenWidth, usable.h / windowHeight()), 1, 8);
  if (asked <= 0) return fits;
  if (asked <= fits) return asked;
  std::fprintf(stderr, "efield: --scale %d makes a window of %d × %d, larger than the display's %d × %d; using --scale %d\n",
               asked, screenWidth * asked, windowHeight() * asked, usable.w, usable.h, fits);
  return fits;
}

// Give up on the window: the message, and SDL shut down again.
bool failWindow(std::string& error, const std::string& message) {
  error = message;
  SDL_Quit();
  return false;
}

// The message for a machine without a display that SDL could show a window on, in the
// user's words: the display that was tried, and what runs without one.
std::string noDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const std::string problem = wayland && *wayland ? "cannot open a window on the display " + escapeForMessage(wayland)
                              : x11 && *x11       ? "cannot open a window on the display " + escapeForMessage(x11)
                                                  : std::string("no display to open a window on");
  return problem + "; to run without a window, use --headless --script FILE";
}

// Start SDL's video. SDL tries one video driver after another, and the libraries under
// some of them print their own complaints on stderr (the Wayland client's "XDG_RUNTIME_DIR
// is invalid or not set" when there is no Wayland), which mean nothing to the user; so
// stderr goes nowhere meanwhile, and the program says itself what went wrong.
bool startVideoQuietly() {
  std::fflush(stderr);
  const int kept = dup(STDERR_FILENO);
  const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (kept >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
  const bool started = SDL_Init(SDL_INIT_VIDEO) == 0;
  std::fflush(stderr);
  if (kept >= 0 && nowhere >= 0) dup2(kept, STDERR_FILENO);
  if (nowhere >= 0) close(nowhere);
  if (kept >= 0) close(kept);
  return started;
}

}  // namespace

long presentedFrames() { return host.framesPresented; }

bool startWindowBackend(const WindowOptions& options, std::string& error) {
  // Before SDL starts: SDL's X driver puts the handler it finds back when it shuts down.
  tolerateMessagesToClosedWindows();
  // SDL names the window's class when its video starts, after these.
  setenv("SDL_VIDEO_X11_WMCLASS", windowClass, 1);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", windowClass, 1);
  if (!startVideoQuietly()) return failWindow(error, noDisplay());
  // Drivers that draw into memory or onto a console show no window.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none";
  if (driver == "offscreen" || driver == "dummy" || driver == "evdev") return failWindow(error, noDisplay());
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  host.panels = options.panels;
  for (const Panel& panel : host.panels) {
    const std::string text = panel.place == PanelPlace::strip && panel.text ? panel.text(-1, -1) : "";
    if (text.empty()) continue;
    WindowStrip& strip = host.strips.emplace_back();
    strip.panel = &panel;
    startPanelStrip(strip.lines, text, panel.answerLines);
    strip.lines.status = panel.keys;
  }
  const int scale = windowScale(options.scale);
  host.window = SDL_CreateWindow(windowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screenWidth * scale,
                                 windowHeight() * scale, SDL_WINDOW_RESIZABLE);
  if (!host.window) return failWindow(error, std::string("cannot open the window: ") + SDL_GetError());
  setWindowIcons(host.window, options.icons);
  host.renderer = SDL_CreateRenderer(host.window, -1, 0);
  if (!host.renderer || !prepareTexture(outputScale())) return failWindow(error, std::string("cannot draw in the window: ") + SDL_GetError());
  SDL_RendererInfo info{};
  host.keepsPicture = SDL_GetRendererInfo(host.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  SDL_SetWindowMinimumSize(host.window, screenWidth, windowHeight());
  SDL_RenderSetLogicalSize(host.renderer, screenWidth, windowHeight());
  SDL_RenderSetIntegerScale(host.renderer, SDL_TRUE);
  SDL_StopTextInput();
  if (options.fullscreen) toggleFullscreen();
  host.frameStats = std::getenv("EFIELD_FRAME_STATS") != nullptr;
  host.shots = options.shots;
  host.title = windowTitle;
  startPace(host.pace, options.pace);
  host.svg = options.svg;
  for (int v = 0; v < viewCount; ++v) host.viewsAsked[v] = viewShown(View(v));
  host.movingAsked = chargesMoving();
  host.pointerKeys = options.pointerKeys;
  host.pointerStep = options.pointerStep;
  startInputRoute(Backend{pollWindow, idleWindow, waitFrameWindow, endWindow, savePicture, nullptr, pollsUnheld}, options.script);
  return true;
}

}  // namespace efield
