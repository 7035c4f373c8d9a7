// The probes' markers taken by the pointer (backends/kit.h): a press on a marker takes the
// probe and never reaches the program; the probe follows the pointer as probe events on
// the route, and is put down by a release away from where it was taken (a drag) or, after
// a click on it, by the next press; presses elsewhere, and all while the probes are not
// shown, go to the program as before. With "Move charges" on, a probe lies over the
// charges: a press on its marker is the probe's even over a charge, one on a charge away
// from the probes takes the charge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/kit.h"
#include "platform/hand.h"
#include "platform/host.h"
#include "platform/instruments.h"
#include "platform/mousedriver.h"
#include "platform/views.h"
#include "session/route.h"

namespace efield {

namespace {

// The route's deliveries: "d x y" (press), "u x y" (release), "a x y" / "b x y" (a probe
// moved), "move x y x2 y2" (a charge put down).
std::string delivered;

const InputListener recorder{nullptr, nullptr, [](const InputEvent& e) {
  if (e.kind == InputKind::press || e.kind == InputKind::release)
    delivered += (e.kind == InputKind::press ? "d " : "u ") + std::to_string(e.x) + " " + std::to_string(e.y) + " ";
  if (e.kind == InputKind::probe) delivered += (e.probe == Probe::a ? "a " : "b ") + std::to_string(e.x) + " " + std::to_string(e.y) + " ";
  if (e.kind == InputKind::edit && e.edit.kind == EditKind::move)
    delivered += "move " + std::to_string(e.edit.x) + " " + std::to_string(e.edit.y) + " " + std::to_string(e.edit.toX) + " " +
                 std::to_string(e.edit.toY) + " ";
}};

// A charge under A's marker and one away from the probes, offered to the hand.
constexpr GrabPoint offeredCharges[] = {{200, 300}, {300, 400}};
constexpr int chargeReach = 5;

// The left button and the pointer as a backend hands them on: the hand first, then the probes.
void pressAt(int x, int y) {
  if (!takeHandPress(x, y)) queueButton(InputKind::press, x, y, 0);
}
void releaseAt(int x, int y) {
  if (!takeHandRelease(x, y, false)) queueButton(InputKind::release, x, y, 0);
}
void pointAt(int x, int y) {
  dragProbe(x, y);
  takeHandMotion(x, y, false);
}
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
    {"a press on A over a charge takes A, not the charge",
     {{'d', 201, 301}, {'m', 230, 320}, {'u', 230, 320}}, "a 230 320 "},
    {"a press on a charge away from the probes takes the charge",
     {{'d', 300, 400}, {'m', 320, 420}, {'u', 320, 420}}, "move 300 400 320 420 "},
    {"the press that puts A down over a charge leaves the charge",
     {{'d', 200, 300}, {'u', 200, 300}, {'m', 300, 400}, {'d', 300, 400}, {'m', 310, 410}, {'u', 310, 410}}, "a 300 400 "},
    {"with the probes taken away, a press on the charge under A takes the charge",
     {{'h'}, {'d', 200, 300}, {'m', 180, 310}, {'u', 180, 310}}, "move 200 300 180 310 "},
};

TEST(ProbeDrag, TakesMovesAndPutsDownTheProbes) {
  for (const DragCase& c : dragCases) {
    SCOPED_TRACE(c.name);
    mouseDriver = MouseDriver{};
    instruments = Instruments{};
    showView(View::voltmeter, true);
    resetHand();
    setChargesMoving(true);
    offerGrabs(offeredCharges, 2, chargeReach);
    startInputRoute(quietBackend, nullptr);
    addInputListener(recorder);
    delivered.clear();
    for (const Step& step : c.steps) {
      if (step.what == 'd') pressAt(step.x, step.y);
      if (step.what == 'u') releaseAt(step.x, step.y);
      if (step.what == 'm') pointAt(step.x, step.y);
      if (step.what == 'h') showView(View::voltmeter, false);
      // Each event reaches the program and the instruments at a wait, one a wait.
      for (int i = 0; i < 3; ++i) idleHost();
    }
    EXPECT_EQ(delivered, c.delivered);
    removeInputListener(recorder);
    showView(View::voltmeter, false);
  }
  instruments = Instruments{};
  resetHand();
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
