// Random sessions: a user who clicks anywhere, mostly on the buttons, the dialogs and the
// lines that frame them, types any key the keyboard has, stops runs in the middle and
// pushes every setting to its ends. Almost every event carries a `wait`, so that a long
// run still gets the next event, and a key or a click on Stop ends it; now and then one
// has none, as in a script written by hand, and such a run holds it until it ends: when
// that takes long, the player is told so and the fuzzer ends the session as --timeout would.
#include <algorithm>
#include <iterator>
#include <random>
#include <string>

#include "fuzz.h"
#include "model/layout.h"
#include "platform/keymap.h"

namespace efield {

namespace {

// A rectangle of the screen.
struct Area {
  int x1, y1, x2, y2;
};
constexpr Area areaOf(const Rect& r) { return Area{r.x1, r.y1, r.x2, r.y2}; }

// The six menu buttons as they are drawn: Help, Field lines, Equipotential, Clear, Settings, Exit.
constexpr Area menuButtons[] = {{10, 10, 110, 50},  {115, 10, 215, 50},  {220, 10, 320, 50},
                                {325, 10, 430, 50}, {430, 10, 535, 50}, {535, 10, 640, 50}};
constexpr int helpButton = 0, fieldLinesButton = 1, equipotentialButton = 2, clearButton = 3,
              settingsButton = 4, exitButton = 5;

// The buttons and panels of the dialogs, and the Stop area of a run.
constexpr Area leftChoice{210, 250, 310, 280};   // help: task text; clear: whole screen
constexpr Area rightChoice{330, 250, 430, 280};  // help: instructions; clear: constructions only
constexpr Area boxOk{290, 250, 350, 280};        // OK of a message box
constexpr Area pageOk{290, 350, 350, 380};       // OK of a help page
constexpr Area settingsOk = areaOf(settingsOkButton);
constexpr Area checkBox = areaOf(settingsCheckBox);
constexpr Area stopArea{540, 0, 640, 100};
constexpr Area frames[] = {leftChoice, rightChoice, boxOk,          pageOk,           settingsOk,
                           checkBox,   stopArea,    {180, 90, 470, 382}, {190, 190, 450, 290},
                           {180, 190, 470, 290}, {80, 115, 560, 390}, {90, 115, 550, 390}};

// The outer frames of the seven spinners of the settings dialog; each has an up cell
// (x + 30 to x + 50, y to y + 10) and a down cell below it.
constexpr Rect spinners[] = {settingsSpinners.chargeRadius,       settingsSpinners.gridColumns,
                             settingsSpinners.fieldLineColor,     settingsSpinners.equipotentialColor,
                             settingsSpinners.gridColor,          settingsSpinners.backgroundColor,
                             settingsSpinners.fieldLineLimit};

// Key names besides the printable characters.
constexpr const char* keyNames[] = {"Enter", "Backspace", "Space", "Esc", "Tab", "Up",  "Down", "Left",
                                    "Right", "Home",      "End",   "PgUp", "PgDn", "Ins", "Del",  "F1",
                                    "F2",    "F3",        "F4",    "F5",  "F6",  "F7",  "F8",   "F9",
                                    "F10",   "F11",       "F12"};
constexpr const char* modifierPrefixes[] = {"Shift+", "Ctrl+", "Alt+"};

// The session being written.
struct Writer {
  std::mt19937_64 random;  // the seed's stream of numbers
  std::string script;      // the lines so far
  int lastX = 320, lastY = 240;  // the last click in the work area
};

// A whole number from low to high, both included.
int pick(Writer& w, int low, int high) { return low + int(w.random() % uint64_t(high - low + 1)); }

// True in percent cases out of 100.
bool chance(Writer& w, int percent) { return pick(w, 1, 100) <= percent; }

// A `wait` for the next event: mostly a few polls, now and then deep into a run.
int pickWait(Writer& w) {
  const int tier = pick(w, 1, 100);
  if (tier <= 50) return pick(w, 0, 30);
  if (tier <= 80) return pick(w, 31, 2000);
  if (tier <= 96) return pick(w, 2001, 30000);
  return pick(w, 30001, 150000);
}

// One event line, mostly behind its wait.
void emit(Writer& w, const std::string& event) {
  if (chance(w, 98)) w.script += "wait " + std::to_string(pickWait(w)) + "\n";
  w.script += event + "\n";
}

// A click at (x, y). One that would hit Exit by chance mostly goes just below the button
// instead, so that a session seldom ends early.
void emitClick(Writer& w, int x, int y, bool mayExit = false) {
  if (!mayExit && 540 < x && 10 < y && y < 50 && chance(w, 90)) y = pick(w, 51, 99);
  emit(w, "click " + std::to_string(x) + " " + std::to_string(y));
}

// A click strictly inside area, where it hits.
void clickInside(Writer& w, const Area& a, bool mayExit = false) {
  emitClick(w, pick(w, a.x1 + 1, a.x2 - 1), pick(w, a.y1 + 1, a.y2 - 1), mayExit);
}

// A click on the frame line of area or one pixel off it, where hit tests are decided.
void clickOnFrame(Writer& w, const Area& a) {
  const int off = pick(w, -1, 1);
  int x = pick(w, a.x1, a.x2), y = pick(w, a.y1, a.y2);
  if (chance(w, 50)) {
    x = (chance(w, 50) ? a.x1 : a.x2) + off;
  } else {
    y = (chance(w, 50) ? a.y1 : a.y2) + off;
  }
  emitClick(w, std::clamp(x, 0, 639), std::clamp(y, 0, 479));
}

// A click anywhere on the screen.
void clickAnywhere(Writer& w) { emitClick(w, pick(w, 0, 639), pick(w, 0, 479)); }

// A press or a release of any button anywhere, unpaired, as a hand that slips does.
void pressOrRelease(Writer& w) {
  static constexpr const char* buttons[] = {"", " left", " right", " middle"};
  const std::string position = std::to_string(pick(w, 0, 639)) + " " + std::to_string(pick(w, 0, 479));
  emit(w, std::string(chance(w, 50) ? "press " : "release ") + position + buttons[pick(w, 0, 3)]);
}

// Any key of the keyboard, with any modifiers the BIOS gives a keystroke for.
void pressAnyKey(Writer& w) {
  for (;;) {
    std::string name;
    for (const char* prefix : modifierPrefixes)
      if (chance(w, 15)) name += prefix;
    if (chance(w, 40)) {
      name += keyNames[pick(w, 0, int(std::size(keyNames)) - 1)];
    } else {
      name += char(pick(w, 33, 126));
    }
    Keystroke key;
    if (keystrokeForName(name, key)) return emit(w, "key " + name);
  }
}

// Keys a numeric prompt takes, with a few it ignores: typically a sign and two digits.
void typeNumber(Writer& w) {
  static constexpr int edges[] = {0, 1, -1, 9, 10, 30, 31, 50, 51, 70, 71, 90, 91, 99, -99};
  const int value = chance(w, 40) ? edges[pick(w, 0, int(std::size(edges)) - 1)] : pick(w, -99, 99);
  std::string text = std::to_string(value);
  if (chance(w, 10)) text += std::to_string(pick(w, 0, 9));  // a third digit is ignored
  if (chance(w, 10)) text = "-" + text;                      // the sign toggles back
  // Only the first keystroke of a `type` line has the line's wait, so a long run would
  // keep the rest; longer texts go as one key line each.
  for (char c : text) emit(w, std::string(text.size() == 1 || chance(w, 50) ? "key " : "type ") + c);
  if (chance(w, 15)) emit(w, "key Backspace");
  if (chance(w, 15)) pressAnyKey(w);
  if (chance(w, 92)) emit(w, "key Enter");
}

// A work-area position, often on its edges, or on or right beside the last one, where
// two charges all but coincide.
void clickWorkArea(Writer& w) {
  int x = pick(w, 0, 639), y = pick(w, 81, 479);
  if (chance(w, 15)) x = chance(w, 50) ? pick(w, 0, 2) : pick(w, 637, 639);
  if (chance(w, 15)) y = chance(w, 50) ? pick(w, 79, 83) : pick(w, 476, 479);
  if (chance(w, 15)) {
    x = std::clamp(w.lastX + pick(w, -3, 3), 0, 639);
    y = std::clamp(w.lastY + pick(w, -3, 3), 81, 479);
  }
  w.lastX = x;
  w.lastY = y;
  emitClick(w, x, y);
}

// After a run started: nothing, a key, a click on Stop or near it, or two clicks close together.
void maybeStopRun(Writer& w) {
  const int how = pick(w, 1, 100);
  if (how <= 30) {
    pressAnyKey(w);
  } else if (how <= 60) {
    clickInside(w, stopArea, chance(w, 5));
  } else if (how <= 75) {
    clickOnFrame(w, stopArea);
  } else if (how <= 85) {
    // Two releases close together, below Exit: the second may fall between the same two queries.
    emitClick(w, 590, 90);
    w.script += "wait " + std::to_string(pick(w, 0, 1)) + "\nclick 590 90\n";
  }
}

void placeCharge(Writer& w) {
  clickWorkArea(w);
  typeNumber(w);
}

void runFieldLines(Writer& w) {
  clickInside(w, menuButtons[fieldLinesButton]);
  maybeStopRun(w);
  if (chance(w, 30)) maybeStopRun(w);
}

void runEquipotential(Writer& w) {
  clickInside(w, menuButtons[equipotentialButton]);
  typeNumber(w);
  if (chance(w, 20)) clickInside(w, boxOk);  // after 0: the accuracy box
  maybeStopRun(w);
  maybeStopRun(w);
}

// The settings dialog: clicks held on the spinners until their ends and past them.
void changeSettings(Writer& w) {
  clickInside(w, menuButtons[settingsButton]);
  for (int rounds = pick(w, 1, 6); rounds > 0; --rounds) {
    const int what = pick(w, 1, 100);
    if (what <= 70) {
      const Rect& s = spinners[pick(w, 0, int(std::size(spinners)) - 1)];
      const bool up = chance(w, 50);
      const int x = s.x1 + pick(w, 31, 49), y = s.y1 + (up ? pick(w, 1, 9) : pick(w, 11, 19));
      const int repeats = chance(w, 40) ? pick(w, 1, 5) : pick(w, 10, 110);
      for (int i = 0; i < repeats; ++i) emitClick(w, x, y);
    } else if (what <= 80) {
      clickInside(w, checkBox);
    } else if (what <= 95) {
      clickOnFrame(w, frames[pick(w, 0, int(std::size(frames)) - 1)]);
    } else {
      clickAnywhere(w);
    }
  }
  if (chance(w, 90)) clickInside(w, settingsOk);
}

void showHelp(Writer& w) {
  clickInside(w, menuButtons[helpButton]);
  if (chance(w, 20)) clickOnFrame(w, chance(w, 50) ? leftChoice : rightChoice);
  clickInside(w, chance(w, 50) ? leftChoice : rightChoice);
  if (chance(w, 20)) clickOnFrame(w, pageOk);
  if (chance(w, 90)) clickInside(w, pageOk);
}

void clearScreen(Writer& w) {
  clickInside(w, menuButtons[clearButton]);
  if (chance(w, 20)) clickOnFrame(w, leftChoice);
  clickInside(w, chance(w, 50) ? leftChoice : rightChoice);
}

// One thing the user does.
void writeMove(Writer& w) {
  const int move = pick(w, 1, 1000);
  if (move <= 280) return placeCharge(w);
  if (move <= 400) return runFieldLines(w);
  if (move <= 500) return runEquipotential(w);
  if (move <= 580) return changeSettings(w);
  if (move <= 620) return showHelp(w);
  if (move <= 660) return clearScreen(w);
  if (move <= 760) return pressAnyKey(w);
  if (move <= 840) return clickAnywhere(w);
  if (move <= 910) return clickOnFrame(w, chance(w, 50) ? menuButtons[pick(w, 0, 5)] : frames[pick(w, 0, 11)]);
  if (move <= 970) return pressOrRelease(w);
  if (move <= 997) return clickInside(w, boxOk);
  clickInside(w, menuButtons[exitButton], true);
}

}  // namespace

std::string generateSession(uint64_t seed) {
  Writer w{std::mt19937_64(seed), "# fuzzed session, seed " + std::to_string(seed) + "\n"};
  if (chance(w, 90)) emit(w, "key Space");  // most users get past the title at once
  for (int moves = pick(w, 30, 120); moves > 0; --moves) writeMove(w);
  // Whatever is still going on at the end: keys end a run and both passes of the
  // equipotential run, and the prompts ignore Esc.
  for (int i = 0; i < 3; ++i) w.script += "wait 20\nkey Esc\n";
  return w.script;
}

}  // namespace efield
