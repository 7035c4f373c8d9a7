// The pace: the clock time before which each poll of a busy program may not go on, counted
// in steps of two polls from the first poll after the program last waited, and nothing held
// after an event the busy program was handed, until it waits again.
#include <gtest/gtest.h>

#include "platform/pace.h"

namespace efield {

namespace {

struct PaceCase {
  const char* name;
  double stepsPerSecond;
  double startMs;  // the time of the first poll
  long poll;       // polls counted before the one asked about
  double dueMs;    // the time that poll may go on
};
void PrintTo(const PaceCase& c, std::ostream* out) { *out << c.name; }

const PaceCase paceCases[] = {
    {"FirstStepAtOnce", 1000, 0, 0, 0},
    {"SecondPollOfTheFirstStep", 1000, 0, 1, 0},
    {"SecondStepAPeriodLater", 1000, 0, 2, 1},
    {"ItsSecondPoll", 1000, 0, 3, 1},
    {"TenthStep", 1000, 0, 19, 9},
    {"CountedFromTheFirstPoll", 4, 5000, 8, 6000},
    {"SlowPace", 2, 100, 6, 1600},
};

class Pacing : public ::testing::TestWithParam<PaceCase> {};

// Every poll after the first is made at its due time: when it is made does not matter.
TEST_P(Pacing, GivesEachPollTheTimeOfItsStep) {
  const PaceCase& c = GetParam();
  Pace pace;
  setPace(pace, c.stepsPerSecond);
  countPacedPoll(pace, c.startMs);
  for (long i = 1; i < c.poll; ++i) countPacedPoll(pace, c.startMs + 1e6);
  EXPECT_DOUBLE_EQ(c.poll == 0 ? c.startMs : countPacedPoll(pace, c.startMs + 1e6), c.dueMs);
}

INSTANTIATE_TEST_SUITE_P(Pace, Pacing, ::testing::ValuesIn(paceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A wait starts the count again at the next poll: it may go at once, however many came
// before, and the steps after it follow from its time.
TEST(Pace, StartsAgainAfterAWait) {
  Pace pace;
  setPace(pace, 100);
  for (int i = 0; i < 50; ++i) countPacedPoll(pace, 0);
  notePaceWait(pace);
  EXPECT_DOUBLE_EQ(countPacedPoll(pace, 2000), 2000);
  EXPECT_DOUBLE_EQ(countPacedPoll(pace, 2001), 2000);
  EXPECT_DOUBLE_EQ(countPacedPoll(pace, 2002), 2010);
}

// An event handed to the busy program lets it go on unheld until it waits; one handed over
// at a wait, or at the first poll after it (the rest of a click that came while the program
// waited), does not.
TEST(Pace, AnEventReleasesABusyProgramUntilItWaits) {
  Pace pace;
  setPace(pace, 10);
  for (int i = 0; i < 5; ++i) countPacedPoll(pace, 1000);
  releasePace(pace);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(countPacedPoll(pace, 1000), 0) << "poll " << i << " after the event";
  notePaceWait(pace);
  releasePace(pace);
  EXPECT_DOUBLE_EQ(countPacedPoll(pace, 9000), 9000);
  EXPECT_DOUBLE_EQ(countPacedPoll(pace, 9000), 9000);
  EXPECT_DOUBLE_EQ(countPacedPoll(pace, 9000), 9100);
}

// Changing the pace counts from the next poll, at the new pace.
TEST(Pace, ANewPaceCountsFromTheNextPoll) {
  Pace pace;
  setPace(pace, 10);
  for (int i = 0; i < 7; ++i) countPacedPoll(pace, 0);
  setPace(pace, 50);
  EXPECT_DOUBLE_EQ(countPacedPoll(pace, 300), 300);
  countPacedPoll(pace, 300);
  EXPECT_DOUBLE_EQ(countPacedPoll(pace, 300), 320);
}

}  // namespace

}  // namespace efield
