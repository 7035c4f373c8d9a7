#pragma once
// The state the whole program shares, in one record.
#include <cstdint>
#include <vector>

#include "model/charges.h"
#include "model/equipotentialstate.h"
#include "model/layout.h"
#include "model/settings.h"
#include "model/texts.h"

namespace efield {

// How far the runs of one kind of line have drawn it: a run that a key or Stop ended (or
// one still going) leaves its lines unfinished; one that ended by itself, whole.
enum class LinesDrawn : uint8_t { none, unfinished, whole };

// The lines the runs have drawn on the work area since it was last drawn afresh, and the
// charges they were drawn for (a lesson's task asks whether they are on the screen).
struct LinesShown {
  ChargeTable charges;                // the charges of the runs below
  LinesDrawn fieldLines{};            // the field-line runs' lines
  LinesDrawn potentials[199] = {};    // [U + 99]: the lines of the equipotential runs of typed potential U
};

// The charge tables the user may go back and forth to: every change of the charges the
// main loop has seen (a placement, a move, a new value, a removal, a clear), as deep as the
// session goes.
struct ChargeHistory {
  std::vector<ChargeTable> undoable;  // the tables before each change, the last one latest
  std::vector<ChargeTable> redoable;  // the tables undone, the last one undone latest
  ChargeTable settled;                // the table after the last change seen
};

// Everything the program changes as it runs, in one record, so that a reset is one
// assignment: the charges, the settings, what the screen shows of the charges, whether the
// mouse layer shows the cursor and a dialog covers the work area, the equipotential run's
// working state, the language of the texts, the threads the tracer may use (chosen at
// start: --threads, EFIELD_THREADS) and the changes of the charges to undo and redo. The
// machine's own records (platform/) are not in it.
struct ProgramState {
  ChargeTable charges;                  // the placed charges
  Settings settings;                    // the user settings
  // Two fields keep what the charge table cannot tell: its last slot holds whatever it held
  // while the value is typed, and it does not say which values were drawn by which redraw.
  bool newChargePending = false;        // the last counted charge waits for its value at the prompt: it acts on nothing yet
  int16_t valuesRedrawn = 0;            // charges 1 to this one show their values as the work-area redraw draws them (" 5"), later ones as typed ("5")
  bool cursorShown = false;             // the mouse layer has shown the cursor and not hidden it since
  bool panelShown = false;              // a dialog's panel covers the work area until it is drawn again (the views step aside)
  EquipotentialState equipotential;     // the start points and the tracer's pixels; its current pixel stays from run to run
  Language language = Language::russian;  // the language of every text on the screen, chosen at start
  LinesShown shown;                     // the lines on the work area now
  int threads = 0;                      // threads a field-line run may use, its own among them; 0: every core
  ChargeHistory history;                // the changes of the charges, for undo and redo
};
extern ProgramState program;

// Whether two charge tables hold the same charges in the same slots.
bool sameCharges(const ChargeTable& a, const ChargeTable& b);
// Note a run of field lines, or of the line of typed potential U (0: field lines), about to
// draw on the work area (drawn: unfinished) or ended (drawn: how it ended). Lines drawn for
// other charges than the ones placed now are forgotten; a whole drawing stays whole.
void noteLinesDrawn(int typedPotential, LinesDrawn drawn);
// Forget the lines drawn: the work area is drawn afresh.
void forgetLinesDrawn();

// The texts of the language the program speaks now.
const TextTable& texts();

}  // namespace efield
