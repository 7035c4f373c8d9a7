// The keyboard buffer: capacity, order, keys without a character, and how it waits.
#include <vector>

#include <gtest/gtest.h>

#include "platform/host.h"
#include "platform/keyboard.h"

namespace efield {

namespace {

// A host that counts polls and idles and types a key on a chosen call of each.
struct CountingHost {
  int polls = 0, idles = 0;  // calls so far
  int keyAtPoll = -1;        // poll number that types `key`, or -1
  int keyAtIdle = -1;        // idle number that types `key`, or -1
  Keystroke key{'k', 0x25};  // the key it types
};
CountingHost counting;

class Keyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    keyboard = KeyboardBuffer{};
    counting = CountingHost{};
    installHost({[] {
                   if (++counting.polls == counting.keyAtPoll) pushKeystroke(counting.key);
                 },
                 [] {
                   if (++counting.idles == counting.keyAtIdle) pushKeystroke(counting.key);
                   // A read that waits for no reason would wait for ever: end it with a failure.
                   if (counting.idles > 100 && counting.idles > counting.keyAtIdle) {
                     ADD_FAILURE() << "the key read waits although no key is coming";
                     pushKeystroke({'!', 0});
                   }
                 },
                 [] {}, [](int) {}});
  }
  void TearDown() override { installHost({[] {}, [] {}, [] {}, [](int) {}}); }
};

TEST_F(Keyboard, HoldsFifteenKeysAndRefusesTheSixteenth) {
  for (int i = 0; i < keyboardCapacity; ++i) EXPECT_TRUE(pushKeystroke({static_cast<uint8_t>('a' + i), 0})) << i;
  EXPECT_EQ(waitingKeystrokes(), 15);
  EXPECT_FALSE(pushKeystroke({'z', 0x2C}));
  EXPECT_EQ(waitingKeystrokes(), 15);
  EXPECT_EQ(readKey(), 'a');
  EXPECT_TRUE(pushKeystroke({'z', 0x2C})) << "a read frees a slot";
  for (int i = 1; i < keyboardCapacity; ++i) EXPECT_EQ(readKey(), 'a' + i);
  EXPECT_EQ(readKey(), 'z') << "the lost key is not the one kept";
  EXPECT_EQ(waitingKeystrokes(), 0);
}

TEST_F(Keyboard, KeysComeOutInTheirOrderAcrossTheRingsEnd) {
  // Six in, four out, over and over: the ring's slots wrap around several times.
  std::vector<int> typed, read;
  int next = 0;
  for (int round = 0; round < 12; ++round) {
    for (int i = 0; i < 6 && waitingKeystrokes() < keyboardCapacity; ++i, ++next) {
      ASSERT_TRUE(pushKeystroke({static_cast<uint8_t>(33 + next % 90), 0}));
      typed.push_back(33 + next % 90);
    }
    for (int i = 0; i < 4; ++i) read.push_back(readKey());
  }
  while (waitingKeystrokes() > 0) read.push_back(readKey());
  EXPECT_EQ(read, typed);
  EXPECT_EQ(counting.idles, 0) << "no read had to wait";
}

TEST_F(Keyboard, AKeyWithoutACharacterReadsAsZeroThenItsScanCode) {
  pushKeystroke({0, 0x3B});  // F1
  pushKeystroke({'x', 0x2D});
  EXPECT_TRUE(keyPressed());
  EXPECT_EQ(readKey(), 0);
  EXPECT_EQ(waitingKeystrokes(), 1);
  EXPECT_TRUE(keyPressed()) << "the scan code waits";
  EXPECT_EQ(readKey(), 0x3B);
  EXPECT_EQ(readKey(), 'x');
  EXPECT_FALSE(keyPressed());
  // A scan code alone in the buffer still counts as a waiting key.
  pushKeystroke({0, 0x48});
  EXPECT_EQ(readKey(), 0);
  EXPECT_EQ(waitingKeystrokes(), 0);
  EXPECT_TRUE(keyPressed());
  EXPECT_EQ(readKey(), 0x48);
  EXPECT_FALSE(keyPressed());
  EXPECT_EQ(counting.idles, 0);
}

TEST_F(Keyboard, KeyTestPollsTheHostFirst) {
  counting.keyAtPoll = 3;
  EXPECT_FALSE(keyPressed());
  EXPECT_FALSE(keyPressed());
  EXPECT_TRUE(keyPressed()) << "the key the host brought in on this poll";
  EXPECT_EQ(counting.polls, 3);
  EXPECT_TRUE(keyPressed()) << "testing does not take the key";
  EXPECT_EQ(readKey(), 'k');
  EXPECT_EQ(counting.idles, 0);
}

TEST_F(Keyboard, KeyReadIdlesTheHostUntilAKeyArrives) {
  counting.keyAtIdle = 4;
  EXPECT_EQ(readKey(), 'k');
  EXPECT_EQ(counting.idles, 4);
  counting.key = {0, 0x50};
  counting.keyAtIdle = 6;
  EXPECT_EQ(readKey(), 0);
  EXPECT_EQ(readKey(), 0x50) << "the scan code needs no wait";
  EXPECT_EQ(counting.idles, 6);
}

}  // namespace

}  // namespace efield
