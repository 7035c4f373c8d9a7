// Input events on their way into the program: each kind into the keyboard buffer or the
// mouse driver, and the listeners told of the events, the polls and the waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mousedriver.h"
#include "session/route.h"
#include "session/script.h"

namespace efield {

namespace {

class DeliverInput : public ::testing::Test {
 protected:
  void SetUp() override {
    keyboard = KeyboardBuffer{};
    mouseDriver = MouseDriver{};
  }
};

TEST_F(DeliverInput, KeyGoesIntoTheKeyboardBuffer) {
  InputEvent event;
  event.kind = InputKind::key;
  event.key = Keystroke{0, 0x48};
  deliverInput(event);
  ASSERT_EQ(waitingKeystrokes(), 1);
  EXPECT_EQ(keyboard.ring[keyboard.head], (Keystroke{0, 0x48}));
}

TEST_F(DeliverInput, ClickMovesThenPressesAndReleasesTheLeftButton) {
  InputEvent event;
  event.kind = InputKind::click;
  event.x = 300;
  event.y = 200;
  deliverInput(event);
  const ButtonCounter& left = mouseDriver.buttons[0];
  EXPECT_EQ(mouseDriver.x, 300);
  EXPECT_EQ(mouseDriver.y, 200);
  EXPECT_EQ(left.presses, 1);
  EXPECT_EQ(left.releases, 1);
  EXPECT_EQ(left.releaseX, 300);
  EXPECT_EQ(left.releaseY, 200);
  EXPECT_FALSE(left.down);
  EXPECT_EQ(mouseDriver.buttons[1].presses + mouseDriver.buttons[2].presses, 0);
}

TEST_F(DeliverInput, PressAndReleaseMoveTheirOwnButton) {
  InputEvent press;
  press.kind = InputKind::press;
  press.x = 5;
  press.y = 6;
  press.button = 1;
  deliverInput(press);
  EXPECT_TRUE(mouseDriver.buttons[1].down);
  EXPECT_EQ(mouseDriver.buttons[1].presses, 1);
  EXPECT_EQ(mouseDriver.buttons[1].releases, 0);
  InputEvent release = press;
  release.kind = InputKind::release;
  release.x = 7;
  deliverInput(release);
  EXPECT_FALSE(mouseDriver.buttons[1].down);
  EXPECT_EQ(mouseDriver.buttons[1].releases, 1);
  EXPECT_EQ(mouseDriver.buttons[1].releaseX, 7);
  EXPECT_EQ(mouseDriver.x, 7);
  EXPECT_EQ(mouseDriver.buttons[0].presses + mouseDriver.buttons[0].releases, 0);
}

// What the listeners heard, in order: p a poll, w a wait, and the kind of each event
// delivered (k key, c click, d press, u release), each with the listener's number.
std::string heard;

void hear(int listener, char what) { heard += std::string(1, what) + std::to_string(listener) + " "; }
char letterOf(const InputEvent& event) { return "kcdu"[static_cast<int>(event.kind)]; }

const InputListener first{[](long) { hear(1, 'p'); }, [] { hear(1, 'w'); }, [](const InputEvent& e) { hear(1, letterOf(e)); }};
const InputListener second{nullptr, [] { hear(2, 'w'); }, [](const InputEvent& e) { hear(2, letterOf(e)); }};

// A backend that does nothing: the route alone is heard.
const Backend quietBackend{[](long) {}, [](bool) {}, [] {}, [](int) {}, nullptr, nullptr};

TEST_F(DeliverInput, ListenersHearEveryEventPollAndWaitUntilTheyStop) {
  heard.clear();
  startInputRoute(quietBackend, nullptr);
  InputEvent click;
  click.kind = InputKind::click;
  addInputListener(first);
  addInputListener(second);
  pollHost();
  deliverInput(click);
  idleHost();
  removeInputListener(first);
  deliverInput(InputEvent{});
  removeInputListener(second);
  idleHost();
  deliverInput(click);
  EXPECT_EQ(heard, "p1 c1 c2 w1 w2 k2 ");
  EXPECT_EQ(mouseDriver.buttons[0].releases, 2) << "every click reaches the driver, heard or not";
}


// Polls counted at once instead of made: the script's events come at the same polls, the
// listeners hear every poll, and nothing is passed where an event may wait.
struct Delivery {
  long poll;  // the poll (counted from the start) at which the event came
  char key;   // its character
};
std::vector<Delivery> deliveries;
long pollsHeard = 0;
long backendTurns = 0;
long backendQuiet = LONG_MAX;  // what the counting backend lets be counted at once

const InputListener countingListener{[](long polls) { pollsHeard += polls; }, nullptr,
                                     [](const InputEvent& e) { deliveries.push_back({pollsHeard, char(e.key.character)}); }};
const Backend countingBackend{[](long) { ++backendTurns; }, [](bool) {}, [] {}, [](int) {}, nullptr, nullptr,
                              [] { return backendQuiet; }};

class QuietPolls : public ::testing::Test {
 protected:
  void SetUp() override {
    keyboard = KeyboardBuffer{};
    deliveries.clear();
    pollsHeard = backendTurns = 0;
    backendQuiet = LONG_MAX;
    addInputListener(countingListener);
  }
  void TearDown() override { removeInputListener(countingListener); }
};

// The deliveries of script over polls polls, made one by one or, where the route says they
// hand nothing, counted at most most at a time.
std::vector<Delivery> playOver(const Script& script, long polls, long most) {
  deliveries.clear();
  pollsHeard = 0;
  startInputRoute(countingBackend, &script);
  while (pollsHeard < polls) {
    const long quiet = std::min({quietPolls(), most, polls - pollsHeard});
    if (quiet > 0) {
      passPolls(quiet);
    } else {
      pollHost();
    }
  }
  return deliveries;
}

TEST_F(QuietPolls, ScriptEventsComeAtTheSamePolls) {
  Script script;
  std::string error;
  ASSERT_TRUE(parseScript("wait 10\ntype a\nwait 1\ntype b\nwait 4096\ntype c\nwait 0\ntype d\ntype e\n", script, error))
      << error;
  const std::vector<Delivery> made = playOver(script, 5000, 1);
  ASSERT_EQ(made.size(), 4u) << "e comes only at a wait";
  EXPECT_EQ(made[0].poll, 10);
  EXPECT_EQ(made[3].poll, made[2].poll + 1) << "wait 0 is the very next poll";
  for (long most : {2L, 3L, 100L, LONG_MAX}) {
    const std::vector<Delivery> counted = playOver(script, 5000, most);
    ASSERT_EQ(counted.size(), made.size()) << most;
    for (size_t i = 0; i < made.size(); ++i) {
      EXPECT_EQ(counted[i].poll, made[i].poll) << most << ": event " << i;
      EXPECT_EQ(counted[i].key, made[i].key) << most << ": event " << i;
    }
    EXPECT_EQ(pollsHeard, 5000) << most;
  }
  EXPECT_LT(backendTurns, 5000 * 2) << "counted polls give the backend one turn for many";
}

// Nothing is passed once an event has been handed over, while the user's event waits, or
// where the backend must see every poll; else as many as the backend lets by.
TEST_F(QuietPolls, NoneWhereAnEventMayWait) {
  Script script;
  std::string error;
  ASSERT_TRUE(parseScript("type a\n", script, error)) << error;
  startInputRoute(countingBackend, &script);
  EXPECT_EQ(quietPolls(), LONG_MAX) << "the script's event comes only at a wait";
  backendQuiet = 300;
  EXPECT_EQ(quietPolls(), 300);
  backendQuiet = 0;
  EXPECT_EQ(quietPolls(), 0) << "a pace holds every poll";
  backendQuiet = LONG_MAX;
  idleHost();
  EXPECT_EQ(quietPolls(), 0) << "the wait handed the key over; the program has not looked yet";
  pollHost();
  EXPECT_EQ(quietPolls(), LONG_MAX);
  InputEvent key;
  key.key = Keystroke{'b', 0x30};
  queueInput(key);
  EXPECT_EQ(quietPolls(), 0) << "the user's key waits for the next poll";
  pollHost();
  EXPECT_EQ(quietPolls(), 0) << "the poll handed the user's key over";
  pollHost();
  EXPECT_EQ(quietPolls(), LONG_MAX);
  ASSERT_EQ(deliveries.size(), 2u);
  EXPECT_EQ(deliveries[1].key, 'b');
}

// The user's input taken by the backend during a wait, as a window takes it from the
// outside world in its idle: it reaches the program at that very wait, once and in the
// order it came, and during the start script it takes over from the script there.
struct WaitCase {
  const char* what;
  const char* script;             // the start script; null: none
  std::vector<std::string> keys;  // the user's keys the backend takes during each wait
  const char* handed;             // the key each wait hands the program, '-' none
  int dropped;                    // the script's line from which the user's input drops the rest; 0 none
  int scriptEnds;                 // times the backend hears that the script is used up
};

std::vector<std::string> keysDuringWaits;  // the keys the backend takes at each wait, in turn
size_t waitsMade = 0;
std::string sleeps;                        // per wait: s asked to sleep, - asked not to
int scriptEnds = 0;

// The user's key of character.
InputEvent keyOf(char character) {
  InputEvent event;
  event.key = Keystroke{static_cast<uint8_t>(character), 0x1E};
  return event;
}

// A backend that takes the user's keys from the outside world during a wait, as the window does.
const Backend takingBackend{[](long) {},
                            [](bool sleep) {
                              sleeps += sleep ? 's' : '-';
                              if (waitsMade < keysDuringWaits.size())
                                for (char key : keysDuringWaits[waitsMade]) queueInput(keyOf(key));
                              ++waitsMade;
                            },
                            [] {}, [](int) {}, nullptr, [] { ++scriptEnds; }};

const WaitCase waitCases[] = {
    {"no script: each wait hands the oldest key", nullptr, {"ab", "", ""}, "ab-", 0, 0},
    {"the user's key takes over from the script's next one", "type s\ntype t\n", {"", "u", ""}, "su-", 2, 0},
    {"before the script's first event, two keys in their order", "type s\n", {"uv", "", ""}, "uv-", 1, 0},
    {"while the script waits for a poll", "wait 1000\ntype t\n", {"u", ""}, "u-", 2, 0},
    {"after the script is used up", "type s\n", {"", "", "u", ""}, "s-u-", 0, 1},
};

TEST(HandOverAtAWait, TheUsersKeyTakenDuringAWaitIsHandedThere) {
  for (const WaitCase& c : waitCases) {
    SCOPED_TRACE(c.what);
    keyboard = KeyboardBuffer{};
    keysDuringWaits = c.keys;
    waitsMade = 0;
    sleeps.clear();
    scriptEnds = 0;
    Script script;
    std::string error;
    if (c.script) {
      ASSERT_TRUE(parseScript(c.script, script, error)) << error;
    }
    deliveries.clear();
    addInputListener(countingListener);
    ::testing::internal::CaptureStderr();
    startInputRoute(takingBackend, c.script ? &script : nullptr);
    std::string handed;
    for (size_t wait = 0; wait < c.keys.size(); ++wait) {
      const size_t before = deliveries.size();
      idleHost();
      EXPECT_LE(deliveries.size(), before + 1) << "one event per wait";
      handed += deliveries.size() > before ? deliveries.back().key : '-';
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    removeInputListener(countingListener);
    EXPECT_EQ(handed, c.handed);
    EXPECT_EQ(waitingKeystrokes(), static_cast<int>(deliveries.size())) << "each key reaches the buffer once";
    const std::string dropped = "efield: the user's input ends the script before its line " +
                                std::to_string(c.dropped) + "; the rest of it is not played\n";
    EXPECT_EQ(said, c.dropped ? dropped : "");
    EXPECT_EQ(scriptEnds, c.scriptEnds);
    if (!c.script) {
      EXPECT_EQ(sleeps, "s-s") << "no sleep at a wait while a key of the user's is queued";
    }
  }
}

}  // namespace

}  // namespace efield
