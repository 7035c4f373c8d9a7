// The text-mode title stage: the box, the key that ends it, and the gleam.
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/display.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/textscreen.h"
#include "scenario.h"
#include "app/title.h"
#include "model/state.h"

namespace efield {

namespace {

using Cell = std::pair<int, int>;  // column, row

// A host that takes the text screen's picture at the key wait and at every retrace.
struct GleamRecorder {
  TextVideo beforeKey{};            // the screen when the stage waits for its key
  std::vector<TextVideo> frames;    // the screen at each retrace wait
};
GleamRecorder recorder;

void recordNothing() {}
void recordKeyWait() {
  recorder.beforeKey = textScreen.video;
  pushKeystroke(Keystroke{' ', 0x39});
}
void recordFrame() { recorder.frames.push_back(textScreen.video); }
[[noreturn]] void failEnd(int) { std::abort(); }

// Run the title stage under the recording host.
void runRecordedTitleStage() {
  recorder = GleamRecorder{};
  installHost(Host{recordNothing, recordKeyWait, recordFrame, failEnd});
  runTitleStage();
}

// Cells whose attribute in video differs from that in reference.
std::set<Cell> changedCells(const TextVideo& video, const TextVideo& reference) {
  std::set<Cell> cells;
  for (int row = 1; row <= textRows; ++row)
    for (int column = 1; column <= textColumns; ++column)
      if (video[attributeOffset(column, row)] != reference[attributeOffset(column, row)]) cells.insert({column, row});
  return cells;
}

TEST(Gleam, LightsOneDiagonalPerFrameAndRestoresEveryAttribute) {
  runScripted("", [] {
    runRecordedTitleStage();
    const TextVideo& box = recorder.beforeKey;
    EXPECT_TRUE(box == textScreen.video) << "characters and attributes as before the gleam";
    ASSERT_EQ(recorder.frames.size(), 42u) << "steps 25 to 66, one frame each";
    EXPECT_EQ(changedCells(recorder.frames.front(), box), (std::set<Cell>{{25, 7}}));
    EXPECT_EQ(changedCells(recorder.frames.back(), box), (std::set<Cell>{{55, 18}}));
    for (int s = 25; s <= 66; ++s) {
      const TextVideo& frame = recorder.frames[s - 25];
      std::set<Cell> diagonal;
      for (int row = 7; row <= 18; ++row)
        if (s - (row - 7) >= 25 && s - (row - 7) <= 55) diagonal.insert({s - (row - 7), row});
      // A lit cell whose foreground already was white does not change.
      std::set<Cell> changed = changedCells(frame, box);
      for (const Cell& cell : changed) EXPECT_TRUE(diagonal.count(cell)) << "step " << s;
      for (const auto& [column, row] : diagonal) {
        const int at = attributeOffset(column, row);
        EXPECT_EQ(frame[at], (box[at] & 0xF0) | 15) << "step " << s << " cell " << column << "," << row;
        EXPECT_EQ(frame[at - 1], box[at - 1]) << "the character stays";
      }
    }
  });
}

TEST(TitleScreen, LooksAsDrawn) {
  runScripted("", [] {
    runRecordedTitleStage();
    EXPECT_EQ(videoMode, VideoMode::text);
    EXPECT_TRUE(matchesGolden("title_screen"));
  });
}

TEST(TitleScreen, BoxEdgesDoNotScrollTheWindow) {
  runScripted("", [] {
    showTitleScreen();
    const auto character = [](int column, int row) { return textScreen.video[attributeOffset(column, row) - 1]; };
    EXPECT_EQ(character(55, 18), 223) << "the last cell of the bottom row";
    EXPECT_EQ(character(25, 18), 223);
    EXPECT_EQ(character(25, 7), 220);
    EXPECT_EQ(character(55, 7), 220);
    EXPECT_EQ(character(25, 8), 219);
    EXPECT_EQ(character(55, 8), 176);
    EXPECT_EQ(character(25, 17), 176);
    EXPECT_EQ(character(55, 17), 219);
    EXPECT_EQ(character(40, 15), 168);
    EXPECT_EQ(textScreen.windowLeft, 1);
    EXPECT_EQ(textScreen.windowRight, 80);
    EXPECT_EQ(textScreen.windowBottom, 25);
  });
}

struct StartCase {
  const char* name;
  bool graphics;         // the program starts in a graphics mode
  uint8_t cursorCell;    // attribute of the cell under the cursor at start (text mode)
  uint8_t attribute;     // expected colours of the stage's own text
};
void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

class TitleStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(TitleStart, WritesInTheColoursFoundAtStart) {
  runScripted("", [] {
    if (!GetParam().graphics) textmode();
    textScreen.video[attributeOffset(1, 1)] = GetParam().cursorCell;
    runRecordedTitleStage();
    EXPECT_EQ(videoMode, VideoMode::text);
    const std::string words = "Нажмите пробел."_cp866;
    for (int column = 33; column <= 47; ++column) {
      EXPECT_EQ(textScreen.video[attributeOffset(column, 24) - 1], static_cast<uint8_t>(words[column - 33]));
      EXPECT_EQ(textScreen.video[attributeOffset(column, 24)], GetParam().attribute) << "column " << column;
    }
    EXPECT_EQ(textScreen.video[attributeOffset(1, 1)], GetParam().attribute) << "cleared in those colours";
  });
}

INSTANTIATE_TEST_SUITE_P(Modes, TitleStart,
                         ::testing::Values(StartCase{"TextWithBlink", false, 0x9E, 0x1E},
                                           StartCase{"TextPlain", false, 0x2F, 0x2F},
                                           StartCase{"GraphicsReplacedByText", true, 0x9E, 0x07}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TitleKeyCase {
  const char* name;
  const char* titleKey;  // the key that ends the title screen
  int value;             // the charge value read by the first prompt, which types "7"
};
void PrintTo(const TitleKeyCase& c, std::ostream* out) { *out << c.name; }

class TitleKey : public ::testing::TestWithParam<TitleKeyCase> {};

TEST_P(TitleKey, IsTakenButAnExtendedKeyLeavesItsScanCode) {
  const ScenarioResult result = runScenario(std::string("key ") + GetParam().titleKey +
                                            "\nclick 300 200\nkey 7\nkey Enter\n");
  EXPECT_EQ(result.status, 3) << result.message;
  ASSERT_EQ(program.charges.chargeCount, 1);
  EXPECT_DOUBLE_EQ(program.charges.slots[1].q, GetParam().value / 10.0);
}

INSTANTIATE_TEST_SUITE_P(Keys, TitleKey,
                         ::testing::Values(TitleKeyCase{"Space", "Space", 7}, TitleKeyCase{"Digit", "5", 7},
                                           TitleKeyCase{"AltN", "Alt+n", 17}, TitleKeyCase{"F1", "F1", 7}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace efield
