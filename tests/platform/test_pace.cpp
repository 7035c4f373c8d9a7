// The pace: the clock time before which each poll of a busy program may not go on, counted
// in steps of two polls from the moment the program last went on after a wait.
#include <gtest/gtest.h>

#include "platform/pace.h"

namespace {

struct PaceCase {
  const char* name;
  double stepsPerSecond;
  double startMs;
  long poll;       // polls counted before the one asked about
  double dueMs;    // the time that poll may go on
};

const PaceCase paceCases[] = {
    {"FirstStepAtOnce", 1000, 0, 0, 0},
    {"SecondPollOfTheFirstStep", 1000, 0, 1, 0},
    {"SecondStepAPeriodLater", 1000, 0, 2, 1},
    {"ItsSecondPoll", 1000, 0, 3, 1},
    {"TenthStep", 1000, 0, 19, 9},
    {"CountedFromTheStart", 4, 5000, 8, 6000},
    {"SlowPace", 2, 100, 6, 1600},
};

class Pacing : public ::testing::TestWithParam<PaceCase> {};

TEST_P(Pacing, GivesEachPollTheTimeOfItsStep) {
  const PaceCase& c = GetParam();
  Pace pace;
  setPace(pace, c.stepsPerSecond, c.startMs);
  for (long i = 0; i < c.poll; ++i) countPacedPoll(pace);
  EXPECT_DOUBLE_EQ(countPacedPoll(pace), c.dueMs);
}

INSTANTIATE_TEST_SUITE_P(Pace, Pacing, ::testing::ValuesIn(paceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A wait starts the count again: the next step may go at once, however many came before,
// and the steps after it follow from the new start.
TEST(Pace, StartsAgainAfterAWait) {
  Pace pace;
  setPace(pace, 100, 0);
  for (int i = 0; i < 50; ++i) countPacedPoll(pace);
  restartPace(pace, 2000);
  EXPECT_DOUBLE_EQ(countPacedPoll(pace), 2000);
  EXPECT_DOUBLE_EQ(countPacedPoll(pace), 2000);
  EXPECT_DOUBLE_EQ(countPacedPoll(pace), 2010);
}

// Changing the pace counts from the change, at the new pace.
TEST(Pace, ANewPaceCountsFromItsChange) {
  Pace pace;
  setPace(pace, 10, 0);
  for (int i = 0; i < 7; ++i) countPacedPoll(pace);
  setPace(pace, 50, 300);
  EXPECT_DOUBLE_EQ(pace.stepsPerSecond, 50);
  countPacedPoll(pace);
  countPacedPoll(pace);
  EXPECT_DOUBLE_EQ(countPacedPoll(pace), 320);
}

}  // namespace
