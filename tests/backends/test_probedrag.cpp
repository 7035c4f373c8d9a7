// The probes' markers taken by the pointer (backends/kit.h): a press on a marker takes the
// probe and never reaches the program; the probe follows the pointer as probe events on
// the route, and is put down by a release away from where it was taken (a drag) or, after
// a click on it, by the next press; presses elsewhere, and all while the probes are not
// shown, go to the program as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/kit.h"
#include "platform/host.h"
#include "platform/instruments.h"
#include "platform/mousedriver.h"
#include "platform/views.h"
#include "session/route.h"

namespace efield {

namespace {

// The route's deliveries: "d x y" (press), "u x y" (release), "a x y" / "b x y" (a probe moved).
std::string delivered;

const InputListener recorder{nullptr, nullptr, [](const InputEvent& e) {
  if (e.kind == InputKind::press || e.kind == InputKind::release)
    delivered += (e.kind == InputKind::press ? "d " : "u ") + std::to_string(e.x) + " " + std::to_string(e.y) + " ";
  if (e.kind == InputKind::probe) delivered += (e.probe == Probe::a ? "a " : "b ") + std::to_string(e.x) + " " + std::to_string(e.y) + " ";
}};
const Backend quietBackend{[](long) {}, [](bool) {}, [] {}, [](int) {}, nullptr, nullptr};

// What the pointer does: "d" a press, "u" a release, "m" a motion, "h" the probes taken away.
struct Step {
  char what;
  int x = 0, y = 0;
};

struct DragCase {
  const char* name;
  std::vector<Step> steps;
  const char* delivered;  // what the route hands the program and the instruments
};

// A at (200, 300), B at (440, 300), as they start.
const DragCase dragCases[] = {
    {"a drag of B moves it and nothing reaches the program",
     {{'d', 441, 301}, {'m', 430, 290}, {'m', 420, 280}, {'u', 420, 280}}, "b 430 290 b 420 280 "},
    {"a release away from the press puts it there",
     {{'d', 200, 300}, {'u', 210, 320}}, "a 210 320 "},
    {"a click on A takes it, it follows the pointer, the next click puts it down",
     {{'d', 200, 300}, {'u', 200, 300}, {'m', 250, 260}, {'m', 260, 250}, {'d', 260, 250}, {'u', 260, 250}, {'m', 300, 300}},
     "a 250 260 a 260 250 "},
    {"a press beside the markers is the program's", {{'d', 320, 240}, {'m', 330, 250}, {'u', 330, 250}}, "d 320 240 u 330 250 "},
    {"B is taken where the markers overlap", {{'m', 0, 0}, {'d', 440, 300}, {'u', 200, 300}}, "b 200 300 "},
    {"taken away under a held probe, the probes let go and its release is the hold's",
     {{'d', 440, 300}, {'m', 430, 300}, {'h'}, {'m', 420, 300}, {'u', 420, 300}, {'d', 100, 100}, {'u', 100, 100}},
     "b 430 300 d 100 100 u 100 100 "},
    {"taken away after a click on a probe, the next click is the program's",
     {{'d', 440, 300}, {'u', 440, 300}, {'h'}, {'d', 100, 100}, {'u', 100, 100}}, "d 100 100 u 100 100 "},
};

TEST(ProbeDrag, TakesMovesAndPutsDownTheProbes) {
  for (const DragCase& c : dragCases) {
    SCOPED_TRACE(c.name);
    mouseDriver = MouseDriver{};
    instruments = Instruments{};
    showView(View::voltmeter, true);
    startInputRoute(quietBackend, nullptr);
    addInputListener(recorder);
    delivered.clear();
    for (const Step& step : c.steps) {
      if (step.what == 'd' || step.what == 'u') queueButton(step.what == 'd' ? InputKind::press : InputKind::release, step.x, step.y, 0);
      if (step.what == 'm') dragProbe(step.x, step.y);
      if (step.what == 'h') showView(View::voltmeter, false);
      // Each event reaches the program and the instruments at a wait, one a wait.
      for (int i = 0; i < 3; ++i) idleHost();
    }
    EXPECT_EQ(delivered, c.delivered);
    removeInputListener(recorder);
    showView(View::voltmeter, false);
  }
  instruments = Instruments{};
}

// Without the voltmeter and the ruler a press on a probe's place is the program's.
TEST(ProbeDrag, HiddenProbesAreNotTaken) {
  mouseDriver = MouseDriver{};
  instruments = Instruments{};
  startInputRoute(quietBackend, nullptr);
  addInputListener(recorder);
  delivered.clear();
  queueButton(InputKind::press, 200, 300, 0);
  queueButton(InputKind::release, 200, 300, 0);
  for (int i = 0; i < 3; ++i) idleHost();
  EXPECT_EQ(delivered, "d 200 300 u 200 300 ");
  removeInputListener(recorder);
}

}  // namespace

}  // namespace efield
