// The session fuzzer's tests: a fixed list of seeds for every run of the suite, a run for
// a given time from fresh seeds (make fuzz), and the checks the fuzzer relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <fstream>
#include <random>
#include <string>

#include <unistd.h>

#include "fuzz.h"
#include "platform/display.h"

namespace efield {

namespace {

// Play the session of seed; on a failure write its script into the current folder, where
// `efield --headless --script` replays it, and say where.
SessionResult playSeed(uint64_t seed) {
  const std::string script = generateSession(seed);
  SessionResult result = playSession(script);
  const bool stuck = result.status == 4 && !result.stuck.empty();
  if (result.status != 0 && result.status != 3 && !stuck && result.failure.empty())
    result.failure = "the program ended with status " + std::to_string(result.status);
  if (!result.failure.empty()) {
    const std::string name = "fuzz-seed-" + std::to_string(seed) + ".txt";
    std::ofstream(name) << script;
    result.failure += " (script in " + std::filesystem::absolute(name).string() + ")";
  }
  return result;
}

// Add the counts and the reach of one session to those of earlier ones.
void addSession(SessionResult& total, const SessionResult& one) {
  total.events += one.events;
  total.polls += one.polls;
  total.fieldLineRuns += one.fieldLineRuns;
  total.equipotentialRuns += one.equipotentialRuns;
  total.mostCharges = std::max(total.mostCharges, one.mostCharges);
  for (int16_t Settings::*field : settingFields) {
    total.lowest.*field = std::min(total.lowest.*field, one.lowest.*field);
    total.highest.*field = std::max(total.highest.*field, one.highest.*field);
  }
}

// How far sessions went: the runs, the charges and the range of every setting.
void printReach(const SessionResult& r) {
  std::printf("%d field-line runs, %d equipotential runs, up to %d charges; settings seen: hideChargeValue %d-%d, "
              "chargeRadius %d-%d, gridColor %d-%d, gridColumns %d-%d, fieldLineColor %d-%d, equipotentialColor "
              "%d-%d, backgroundColor %d-%d, fieldLineLimit %d-%d\n",
              r.fieldLineRuns, r.equipotentialRuns, r.mostCharges, r.lowest.hideChargeValue, r.highest.hideChargeValue,
              r.lowest.chargeRadius, r.highest.chargeRadius, r.lowest.gridColor, r.highest.gridColor,
              r.lowest.gridColumns, r.highest.gridColumns, r.lowest.fieldLineColor, r.highest.fieldLineColor,
              r.lowest.equipotentialColor, r.highest.equipotentialColor, r.lowest.backgroundColor,
              r.highest.backgroundColor, r.lowest.fieldLineLimit, r.highest.fieldLineLimit);
}

class FuzzSession : public ::testing::TestWithParam<uint64_t> {};

TEST_P(FuzzSession, KeepsTheInvariants) {
  const SessionResult result = playSeed(GetParam());
  EXPECT_EQ(result.failure, "");
  std::printf("seed %llu: %ld events, %ld polls, status %d%s%s\n", static_cast<unsigned long long>(GetParam()),
              result.events, result.polls, result.status, result.stuck.empty() ? "" : ", ended as stuck: ",
              result.stuck.c_str());
  printReach(result);
}

// The state a session leaves: the screen, the charges and the settings.
struct FinalState {
  Frame screen;
  ChargeTable charges;
  Settings settings;
};

void takeFinalState(FinalState& state) {
  renderFrame(state.screen);
  state.charges = program.charges;
  state.settings = program.settings;
}

// Whether two sessions left the same state.
bool sameFinalState(const FinalState& a, const FinalState& b) {
  bool sameSettings = true;
  for (int16_t Settings::*field : settingFields) sameSettings = sameSettings && a.settings.*field == b.settings.*field;
  return sameSettings && sameCharges(a.charges, b.charges) && a.screen.height == b.screen.height &&
         std::memcmp(a.screen.pixels, b.screen.pixels, sizeof a.screen.pixels) == 0;
}

// The recording of a session, played back, is the same session: same events, same end,
// same screen, charges and settings.
TEST_P(FuzzSession, ReplaysItsRecording) {
  // The process id keeps the recordings of suites that run at the same time apart.
  const std::string recordPath =
      ::testing::TempDir() + "fuzz-recording-" + std::to_string(getpid()) + "-" + std::to_string(GetParam()) + ".txt";
  const SessionResult played = playSession(generateSession(GetParam()), recordPath.c_str());
  ASSERT_EQ(played.failure, "");
  static FinalState first, second;
  takeFinalState(first);
  std::ifstream file(recordPath);
  const std::string recording((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const SessionResult replayed = playSession(recording);
  takeFinalState(second);
  EXPECT_EQ(replayed.failure, "");
  // A session that went on after its Exit ended with status 3; its recording ends with the
  // Exit click, and with status 0.
  EXPECT_EQ(replayed.status, played.endedEarly ? 0 : played.status);
  EXPECT_EQ(played.status == 3 && played.endedEarly, played.endedEarly) << "a session that ended early ends with status 3";
  EXPECT_EQ(replayed.events, played.events);
  EXPECT_EQ(replayed.polls, played.polls);
  EXPECT_TRUE(sameFinalState(first, second)) << "the replay of " << recordPath << " ends elsewhere";
  if (!HasFailure()) std::remove(recordPath.c_str());
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, FuzzSession, ::testing::Range<uint64_t>(1, 201),
                         [](const ::testing::TestParamInfo<uint64_t>& info) {
                           return "seed" + std::to_string(info.param);
                         });

// make fuzz: sessions from fresh seeds for EFIELD_FUZZ_SECONDS seconds.
TEST(FuzzSessions, ForAGivenTime) {
  const char* seconds = std::getenv("EFIELD_FUZZ_SECONDS");
  if (!seconds) GTEST_SKIP() << "set EFIELD_FUZZ_SECONDS to fuzz for that long";
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atol(seconds));
  const uint64_t firstSeed = std::random_device{}() | uint64_t(std::random_device{}()) << 32;
  long sessions = 0, failures = 0, stuck = 0;
  SessionResult total;
  for (uint64_t seed = firstSeed; std::chrono::steady_clock::now() < end; ++seed) {
    const SessionResult result = playSeed(seed);
    ++sessions;
    addSession(total, result);
    if (!result.failure.empty()) {
      ++failures;
      ADD_FAILURE() << "seed " << seed << ": " << result.failure;
    } else if (!result.stuck.empty()) {
      ++stuck;
    }
  }
  std::printf("%ld sessions from seed %llu: %ld events, %ld polls, %ld failures, %ld ended as stuck (a run holding "
              "an event without a wait, or running on after the script)\n",
              sessions, static_cast<unsigned long long>(firstSeed), total.events, total.polls, failures, stuck);
  printReach(total);
}

TEST(FuzzSessions, SameSeedSameScript) {
  EXPECT_EQ(generateSession(7), generateSession(7));
  EXPECT_NE(generateSession(7), generateSession(8));
}

// A run that takes long: the bound raised to 98 000 px in the settings, then four charges
// of 99, whose 64 lines run out to it, some 100 000 steps each, two polls a step.
std::string longRun() {
  std::string script = "key Space\nclick 485 30\n";
  for (int up = 2; up < 98; ++up) script += "click 370 317\n";
  script += "click 325 357\n";
  for (const char* place : {"150 150", "500 160", "170 420", "480 400"})
    script += "click " + std::string(place) + "\ntype 99\nkey Enter\n";
  return script + "click 165 30\n";
}

// With nothing in the script to stop the long run, or with a key that has no wait before
// it, the player is told after 2 million polls that the session is stuck, and the fuzzer
// ends it with status 4 rather than wait, and counts it apart from the failures.
TEST(FuzzSessions, EndsALongRunThatNothingStopsAsStuck) {
  const std::string run = longRun();
  const int keyLine = 1 + static_cast<int>(std::count(run.begin(), run.end(), '\n'));
  struct Case {
    std::string script;
    std::string stuck;
  } cases[] = {{run, "the script is used up"},
               {run + "key Esc\n", "script line " + std::to_string(keyLine) + " has waited 10 s"}};
  for (const Case& c : cases) {
    const SessionResult result = playSession(c.script);
    EXPECT_EQ(result.failure, "");
    EXPECT_EQ(result.status, 4);
    EXPECT_NE(result.stuck.find(c.stuck), std::string::npos) << result.stuck;
  }
}

// The same run, stopped by a key behind a wait: it ends, and the script with it.
TEST(FuzzSessions, AWaitAndAKeyStopTheRun) {
  const SessionResult result = playSession(longRun() + "wait 5000\nkey Esc\n");
  EXPECT_EQ(result.failure, "");
  EXPECT_EQ(result.status, 3);
}

// A table of charges at (x, y) with q, in slots 1 to n.
ChargeTable chargesOf(std::initializer_list<Charge> charges) {
  ChargeTable table;
  for (const Charge& c : charges) table.slots[++table.chargeCount] = c;
  return table;
}

// One state of the program and the invariant it breaks ("" for none).
struct InvariantCase {
  const char* name;
  ChargeTable charges;
  Settings settings;
  SessionWatch watch;
  const char* broken;  // a word of the message, or "" when every invariant holds
};
void PrintTo(const InvariantCase& c, std::ostream* out) { *out << c.name; }

// Settings with one field changed.
Settings settingsWith(int16_t Settings::*field, int16_t value) {
  Settings s;
  s.*field = value;
  return s;
}

SessionWatch placing() {
  SessionWatch w;
  w.placing = true;
  return w;
}

SessionWatch runFrom(const ChargeTable& before) {
  SessionWatch w;
  w.fieldLineRun = true;
  w.tableBeforeRun = before;
  return w;
}

const ChargeTable twoNegative = chargesOf({{100, 200, -0.5}, {300, 200, -9.9}});

ChargeTable tooMany() {
  ChargeTable t;
  t.chargeCount = 21;
  for (int i = 1; i <= maxCharges; ++i) t.slots[i] = Charge{int16_t(10 * i), 200, 1.0};
  return t;
}

ChargeTable negativeCount() {
  ChargeTable t;
  t.chargeCount = -1;
  return t;
}

class Invariants : public ::testing::TestWithParam<InvariantCase> {};

TEST_P(Invariants, AreCheckedAsTheyShould) {
  const InvariantCase& c = GetParam();
  const std::string message = findBrokenInvariant(c.charges, c.settings, c.watch);
  if (std::string(c.broken).empty()) {
    EXPECT_EQ(message, "");
  } else {
    EXPECT_NE(message.find(c.broken), std::string::npos) << "message: \"" << message << "\"";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Invariants,
    ::testing::Values(
        InvariantCase{"Defaults", {}, {}, {}, ""},
        InvariantCase{"ChargesAtTheEdgesOfThePlacement", chargesOf({{0, 81, 9.9}, {640, 480, -0.1}}), {}, {}, ""},
        InvariantCase{"TwentyOneCharges", tooMany(), {}, {}, "chargeCount"},
        InvariantCase{"NegativeCount", negativeCount(), {}, {}, "chargeCount"},
        InvariantCase{"CountedZero", chargesOf({{100, 200, 0.5}, {300, 200, 0}}), {}, {}, "charge 2"},
        InvariantCase{"NewestZeroWhilePlacing", chargesOf({{100, 200, 0.5}, {300, 200, 0}}), {}, placing(), ""},
        InvariantCase{"OlderZeroWhilePlacing", chargesOf({{100, 200, 0}, {300, 200, 0}}), {}, placing(), "charge 1"},
        InvariantCase{"NotATenth", chargesOf({{100, 200, 0.25}}), {}, {}, "charge 1"},
        InvariantCase{"PastNinetyNine", chargesOf({{100, 200, 10.0}}), {}, {}, "charge 1"},
        InvariantCase{"InTheMenuStrip", chargesOf({{100, 80, 1.0}}), {}, {}, "charge 1"},
        InvariantCase{"RightOfTheScreen", chargesOf({{641, 200, 1.0}}), {}, {}, "charge 1"},
        InvariantCase{"RadiusTooSmall", {}, settingsWith(&Settings::chargeRadius, 1), {}, "chargeRadius"},
        InvariantCase{"RadiusTooLarge", {}, settingsWith(&Settings::chargeRadius, 7), {}, "chargeRadius"},
        InvariantCase{"TooFewColumns", {}, settingsWith(&Settings::gridColumns, 4), {}, "gridColumns"},
        InvariantCase{"TooManyColumns", {}, settingsWith(&Settings::gridColumns, 29), {}, "gridColumns"},
        InvariantCase{"GridColourSixteen", {}, settingsWith(&Settings::gridColor, 16), {}, "gridColor"},
        InvariantCase{"FieldLineColourNegative", {}, settingsWith(&Settings::fieldLineColor, -1), {}, "fieldLineColor"},
        InvariantCase{"EquipotentialColourSixteen", {}, settingsWith(&Settings::equipotentialColor, 16), {},
                      "equipotentialColor"},
        InvariantCase{"BackgroundLightGreen", {}, settingsWith(&Settings::backgroundColor, 10), {}, "backgroundColor"},
        InvariantCase{"BackgroundSixteen", {}, settingsWith(&Settings::backgroundColor, 16), {}, "backgroundColor"},
        InvariantCase{"HideValueFive", {}, settingsWith(&Settings::hideChargeValue, 5), {}, "hideChargeValue"},
        InvariantCase{"HideValueTen", {}, settingsWith(&Settings::hideChargeValue, 10), {}, ""},
        InvariantCase{"LimitAtItsTop", {}, settingsWith(&Settings::fieldLineLimit, 98), {}, ""},
        InvariantCase{"LimitPastItsTop", {}, settingsWith(&Settings::fieldLineLimit, 99), {}, "fieldLineLimit"},
        InvariantCase{"LimitZero", {}, settingsWith(&Settings::fieldLineLimit, 0), {}, "fieldLineLimit"},
        InvariantCase{"RunWithTheTableAsFound", twoNegative, {}, runFrom(twoNegative), ""},
        InvariantCase{"RunWithEveryValueNegated", chargesOf({{100, 200, 0.5}, {300, 200, 9.9}}), {},
                      runFrom(twoNegative), ""},
        InvariantCase{"RunWithOneValueNegated", chargesOf({{100, 200, 0.5}, {300, 200, -9.9}}), {},
                      runFrom(twoNegative), "field-line run"},
        InvariantCase{"RunThatMovedACharge", chargesOf({{101, 200, -0.5}, {300, 200, -9.9}}), {},
                      runFrom(twoNegative), "field-line run"},
        InvariantCase{"RunThatDroppedACharge", chargesOf({{100, 200, -0.5}}), {}, runFrom(twoNegative),
                      "field-line run"}),
    [](const ::testing::TestParamInfo<InvariantCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace efield
