// The clock of a playback: a run that holds the script's next event (or runs on after its
// end) is told about once it has gone on for 10 s; a time limit ends the playback.
#include <gtest/gtest.h>

#include <string>

#include "session/playtime.h"

namespace efield {

namespace {

constexpr int64_t second = 1'000'000'000;

// A script of a charge and a field-line run, then a key with or without a wait before it.
Script scriptOf(const std::string& text) {
  Script script;
  std::string error;
  EXPECT_TRUE(parseScript(text, script, error)) << error;
  return script;
}

// One look at the clock: at time, the player at position, and what the clock must say
// (with a word of its message).
struct Look {
  int64_t at;
  size_t position;
  PlayTimeCheck check;
  const char* words;
};

struct PlayTimeCase {
  const char* name;
  std::string script;
  int64_t limit;
  std::vector<Look> looks;
};
void PrintTo(const PlayTimeCase& c, std::ostream* out) { *out << c.name; }

class PlayTimes : public ::testing::TestWithParam<PlayTimeCase> {};

TEST_P(PlayTimes, SayWhatTheClockSays) {
  const PlayTimeCase& c = GetParam();
  const Script script = scriptOf(c.script);
  ScriptPlayer player{&script, 0, 0};
  PlayTime time;
  startPlayTime(time, c.limit, 5 * second);
  for (const Look& look : c.looks) {
    player.next = look.position;
    std::string message;
    EXPECT_EQ(checkPlayTime(time, player, 5 * second + look.at, message), look.check) << "at " << look.at;
    if (look.check != PlayTimeCheck::going) {
      EXPECT_NE(message.find(look.words), std::string::npos) << "at " << look.at << ": " << message;
    }
  }
}

const std::string held = "key Space\nclick 300 200\nkey Esc\n";           // line 3 holds no wait
const std::string waiting = "key Space\nclick 300 200\nwait 5\nkey Esc\n";  // line 4 waits 5 polls

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayTimes,
    ::testing::Values(
        PlayTimeCase{"AHeldEventIsToldOfOnceAfterTenSeconds", held, 0,
                     {{second, 2, PlayTimeCheck::going, ""},
                      {11 * second - 1, 2, PlayTimeCheck::going, ""},
                      {11 * second, 2, PlayTimeCheck::stuck, "script line 3 has waited 10 s"},
                      {11 * second, 2, PlayTimeCheck::going, ""},
                      {600 * second, 2, PlayTimeCheck::going, ""}}},
        PlayTimeCase{"TheCountStartsAgainAtEachDelivery", held, 0,
                     {{9 * second, 1, PlayTimeCheck::going, ""},
                      {18 * second, 2, PlayTimeCheck::going, ""},
                      {27 * second, 2, PlayTimeCheck::going, ""},
                      {28 * second, 2, PlayTimeCheck::stuck, "put \"wait N\" before it"}}},
        PlayTimeCase{"AnEventBehindAWaitIsNeverStuck", waiting, 0,
                     {{second, 2, PlayTimeCheck::going, ""}, {600 * second, 2, PlayTimeCheck::going, ""}}},
        PlayTimeCase{"AScriptUsedUpIsToldOf", held, 0,
                     {{second, 3, PlayTimeCheck::going, ""},
                      {11 * second, 3, PlayTimeCheck::stuck, "the script is used up"},
                      {12 * second, 3, PlayTimeCheck::going, ""}}},
        PlayTimeCase{"TheLimitNamesTheLineNotYetPlayed", waiting, 3 * second,
                     {{3 * second - 1, 2, PlayTimeCheck::going, ""},
                      {3 * second, 2, PlayTimeCheck::timedOut, "timed out after 3 s (--timeout) at script line 4"}}},
        PlayTimeCase{"TheLimitAfterTheWholeScript", held, 20 * second,
                     {{second, 3, PlayTimeCheck::going, ""},
                      {11 * second, 3, PlayTimeCheck::stuck, "used up"},
                      {20 * second, 3, PlayTimeCheck::timedOut, "with the whole script played"}}}),
    [](const ::testing::TestParamInfo<PlayTimeCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace efield
