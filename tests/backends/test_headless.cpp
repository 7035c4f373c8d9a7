#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backends/headless.h"
#include "platform/display.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/textscreen.h"
#include "session/png.h"
#include "app/mainloop.h"
#include "folder.h"
#include "scenario.h"
#include "session/route.h"

namespace efield {

namespace {

namespace fs = std::filesystem;

// Each test runs in a fresh folder of its own, the current folder of the snaps.
using Headless = InFreshFolder;

// A tiny program: busy stretches of `polls` input polls, each followed by a wait for
// input. It notes where each key arrives ("s2p3:a": at the third poll of stretch 2;
// "w1:a": in the first wait) and where a watched file appears ("s2p3:+two.png"). At the
// start of stretch k it paints pixel (k, 0), so snaps show how far it had come.
struct FakeRun {
  std::string log;
  ScenarioResult result;
};

FakeRun runFakeProgram(const std::string& script, int polls, const std::vector<std::string>& watched = {}) {
  FakeRun run;
  std::vector<bool> seen(watched.size(), false);
  auto note = [&](const std::string& where) {
    for (size_t i = 0; i < watched.size(); ++i) {
      if (seen[i] || !fs::exists(watched[i])) continue;
      seen[i] = true;
      run.log += (run.log.empty() ? "" : " ") + where + ":+" + watched[i];
    }
    while (waitingKeystrokes() > 0) run.log += (run.log.empty() ? "" : " ") + where + ":" + char(readKey());
  };
  run.result = runScripted(script, [&] {
    for (int stretch = 1;; ++stretch) {
      putpixel(stretch, 0, 14);
      for (int poll = 1; poll <= polls; ++poll) {
        pollHost();
        note("s" + std::to_string(stretch) + "p" + std::to_string(poll));
      }
      idleHost();
      note("w" + std::to_string(stretch));
    }
  });
  return run;
}

struct DeliveryCase {
  const char* script;
  int polls;        // polls of each busy stretch
  const char* log;  // where the keys arrived
};

const DeliveryCase deliveryCases[] = {
    // Without `wait`, one event per wait, however long the program keeps busy.
    {"key a\nkey b\nkey c", 5, "w1:a w2:b w3:c"},
    {"key a\nkey b", 0, "w1:a w2:b"},
    // `wait N`: at the N-th poll after the previous delivery (or the start).
    {"wait 3\nkey a", 5, "s1p3:a"},
    {"wait 1\nkey a", 5, "s1p1:a"},
    {"wait 0\nkey a", 5, "s1p1:a"},
    {"wait 5\nkey a", 5, "s1p5:a"},
    // ... unless the program waits first.
    {"wait 6\nkey a", 5, "w1:a"},
    {"wait 100\nkey a\nkey b", 5, "w1:a w2:b"},
    // The count starts again at each delivery, also one made at a wait.
    {"key a\nwait 2\nkey b", 5, "w1:a s2p2:b"},
    {"wait 2\nkey a\nwait 2\nkey b\nwait 7\nkey c", 5, "s1p2:a s1p4:b w1:c"},
    {"wait 2\nkey a\nwait 0\nkey b\nkey c", 5, "s1p2:a s1p3:b w1:c"},
    {"wait 3\nkey a\nwait 3\nkey b", 4, "s1p3:a w1:b"},
    // A `wait` applies to the first key of a `type` line only.
    {"wait 2\ntype xyz", 5, "s1p2:x w1:y w2:z"},
};

TEST_F(Headless, DeliversEventsByTheWaitRules) {
  for (const DeliveryCase& c : deliveryCases) {
    FakeRun run = runFakeProgram(c.script, c.polls);
    EXPECT_EQ(run.log, c.log) << c.script;
    EXPECT_EQ(run.result.status, 3) << c.script;
    EXPECT_EQ(run.result.message, "script ended") << c.script;
  }
}

TEST_F(Headless, AnEmptyScriptEndsAtTheFirstWait) {
  FakeRun run = runFakeProgram("# nothing to do\n", 5);
  EXPECT_EQ(run.log, "");
  EXPECT_EQ(run.result.status, 3);
  EXPECT_EQ(run.result.message, "script ended");
}

TEST_F(Headless, CountsPollsSinceTheLastDelivery) {
  ScenarioResult result = runScripted("key a\nkey b", [] {
    EXPECT_EQ(pollsSinceDelivery(), 0);
    for (int i = 0; i < 4; ++i) keyPressed();
    EXPECT_EQ(pollsSinceDelivery(), 4);
    EXPECT_EQ(readKey(), 'a');  // the ring is empty: the read waits and gets the key
    EXPECT_EQ(pollsSinceDelivery(), 0);
    keyPressed();
    EXPECT_EQ(pollsSinceDelivery(), 1);
  });
  EXPECT_EQ(result.status, -1);  // the body returned
}

// Snaps are taken when they are reached: just before the event after them, at a poll or
// at a wait, and at the last wait for those after the last event.
TEST_F(Headless, TakesSnapsWhenTheyAreReached) {
  FakeRun run = runFakeProgram("snap one.png\nkey a\nsnap two.png\nwait 3\nkey b\nkey c\nsnap three.png", 5,
                               {"one.png", "two.png", "three.png"});
  EXPECT_EQ(run.log, "w1:+one.png w1:a s2p3:+two.png s2p3:b w2:c");
  EXPECT_EQ(run.result.status, 3);
  ASSERT_TRUE(fs::exists("three.png"));  // written at the final wait, just before the end
  // Each picture shows the screen of its moment: stretch k painted pixel (k, 0).
  const std::pair<const char*, int> painted[] = {{"one.png", 1}, {"two.png", 2}, {"three.png", 3}};
  for (const auto& [file, stretches] : painted) {
    Frame frame;
    std::string error;
    ASSERT_TRUE(readPng(file, frame, error)) << error;
    EXPECT_EQ(frame.width, 640);
    EXPECT_EQ(frame.height, 480);
    for (int x = 1; x <= 4; ++x) EXPECT_EQ(frame.pixels[0][x], x <= stretches ? 14 : 0) << file << " x " << x;
  }
}

TEST_F(Headless, ASnapThatCannotBeWrittenEndsTheProgramWithStatus2) {
  ::testing::internal::CaptureStderr();
  FakeRun run = runFakeProgram("key a\nsnap missing/folder/x.png\nkey b", 5);
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(run.log, "w1:a");
  EXPECT_EQ(run.result.status, 2);
  EXPECT_EQ(said.find("efield: line 2: cannot write missing/folder/x.png: "), 0u) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
}

// The program ends with its own status once its script is played; with lines of the script
// left (an Exit before them), with status 3 and one line saying which were not played.
TEST_F(Headless, EndProgramEndsWithItsStatus) {
  ScenarioResult result = runScripted("", [] { endProgram(0); });
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.message, "");
  ::testing::internal::CaptureStderr();
  result = runScripted("key a", [] { endProgram(0); });
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(said, "efield: the program ended at line 0; lines 1… were not played\n");
}

// The whole program under the harness: a key ends the title stage, and the next wait, in
// the main screen, finds the script used up.
TEST_F(Headless, RunsTheWholeProgramUntilTheScriptIsUsedUp) {
  ScenarioResult result = runScenario("key Space\n");
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.message, "script ended");
  EXPECT_EQ(videoMode, VideoMode::graphics);
}

TEST_F(Headless, ABadScenarioScriptIsATestFailure) {
  EXPECT_NONFATAL_FAILURE(runScenario("key Space\nkey Nope\n"), "line 2: unknown key \"Nope\"");
}

// A frame with every colour in a pattern that differs between neighbours and rows.
void paintPattern(Frame& frame, int width, int height) {
  frame.width = width;
  frame.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) frame.pixels[y][x] = uint8_t((x * 7 + y * 3 + x / 5) % 16);
  }
}

TEST_F(Headless, PngRoundTripKeepsEveryPixel) {
  const std::pair<int, int> sizes[] = {{640, 480}, {640, 400}, {1, 1}, {3, 2}, {639, 5}};
  for (const auto& [width, height] : sizes) {
    static Frame written, read;
    paintPattern(written, width, height);
    std::string error;
    ASSERT_TRUE(writePng("frame.png", written, error)) << error;
    read.width = read.height = 0;
    ASSERT_TRUE(readPng("frame.png", read, error)) << error;
    ASSERT_EQ(read.width, width);
    ASSERT_EQ(read.height, height);
    int differing = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) differing += read.pixels[y][x] != written.pixels[y][x];
    }
    EXPECT_EQ(differing, 0) << width << "x" << height;
  }
}

TEST_F(Headless, PngFilesAreSmallIndexedPictures) {
  static Frame frame;
  paintPattern(frame, 640, 480);
  std::string error;
  ASSERT_TRUE(writePng("frame.png", frame, error)) << error;
  std::ifstream file("frame.png", std::ios::binary);
  std::string head(33, '\0');
  file.read(head.data(), 33);
  // IHDR: width, height, bit depth 4, colour type 3 (palette).
  EXPECT_EQ(head.substr(0, 8), "\x89PNG\r\n\x1A\n");
  EXPECT_EQ(head.substr(12, 4), "IHDR");
  EXPECT_EQ(head.substr(16, 8), std::string("\0\0\x02\x80\0\0\x01\xE0", 8));
  EXPECT_EQ(head[24], 4);
  EXPECT_EQ(head[25], 3);
}

TEST_F(Headless, PngErrorsNameTheFile) {
  static Frame frame;
  paintPattern(frame, 640, 480);
  std::string error;
  EXPECT_FALSE(writePng("no/such/folder/a.png", frame, error));
  EXPECT_EQ(error, "cannot write no/such/folder/a.png: No such file or directory");
  EXPECT_FALSE(readPng("absent.png", frame, error));
  EXPECT_EQ(error, "cannot read absent.png: No such file or directory");
  std::ofstream("text.png") << "not a picture\n";
  EXPECT_FALSE(readPng("text.png", frame, error));
  EXPECT_EQ(error.rfind("cannot read text.png: ", 0), 0u) << error;
  frame.width = 641;
  EXPECT_FALSE(writePng("wide.png", frame, error));
  EXPECT_FALSE(fs::exists("wide.png"));
}


// The harness's picture comparison, on goldens of its own that it removes again.
class GoldenPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    name = "harness-check-" + std::to_string(getpid());
    resetProgram();
    initgraph();
    putpixel(5, 5, 12);
  }
  void TearDown() override {
    unsetenv("EFIELD_UPDATE_GOLDEN");
    for (const char* suffix : {".png", ".actual.png"}) fs::remove(golden(suffix));
  }
  fs::path golden(const char* suffix) const { return fs::path(EFIELD_GOLDEN_DIR) / (name + suffix); }
  std::string name;
};

TEST_F(GoldenPictures, ComparesPixelForPixelAndKeepsTheActualPicture) {
  setenv("EFIELD_UPDATE_GOLDEN", "1", 1);
  ASSERT_TRUE(matchesGolden(name));
  ASSERT_TRUE(fs::exists(golden(".png")));
  unsetenv("EFIELD_UPDATE_GOLDEN");
  EXPECT_TRUE(matchesGolden(name));
  EXPECT_FALSE(fs::exists(golden(".actual.png")));

  putpixel(30, 40, 3);
  putpixel(639, 479, 1);
  putpixel(5, 5, 0);
  ::testing::AssertionResult result = matchesGolden(name);
  EXPECT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("3 pixels differ, the first at (5, 5): colour 0, golden 12"),
            std::string::npos)
      << result.message();
  Frame actual;
  std::string error;
  ASSERT_TRUE(readPng(golden(".actual.png").string(), actual, error)) << error;
  EXPECT_EQ(actual.pixels[40][30], 3);
  EXPECT_EQ(actual.pixels[5][5], 0);
}

TEST_F(GoldenPictures, AMissingGoldenFailsAndLeavesTheActualPicture) {
  ::testing::AssertionResult result = matchesGolden(name);
  EXPECT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find(name + ".png"), std::string::npos) << result.message();
  EXPECT_TRUE(fs::exists(golden(".actual.png")));
  EXPECT_FALSE(fs::exists(golden(".png")));
}

TEST_F(GoldenPictures, TheTextScreenIsAPictureOfAnotherSize) {
  setenv("EFIELD_UPDATE_GOLDEN", "1", 1);
  ASSERT_TRUE(matchesGolden(name));
  unsetenv("EFIELD_UPDATE_GOLDEN");
  textmode();
  ::testing::AssertionResult result = matchesGolden(name);
  EXPECT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("640x400"), std::string::npos) << result.message();
}

}  // namespace

}  // namespace efield
