#pragma once
// Arrangements in which a field line goes round for ever: its head runs into a point of
// zero field and stays there, or swings back and forth across it, or circles near a
// saddle of the field. Such a line ends where its head comes back to a head it had, and
// the run goes on with the next line.
#include <vector>

#include "model/charges.h"

namespace efield {

struct EndlessArrangement {
  const char* name;
  std::vector<Charge> charges;  // in slots 1 onwards
  int endlessLines;             // lines of the run that go round for ever
};

inline const std::vector<EndlessArrangement>& endlessArrangements() {
  static const std::vector<EndlessArrangement> arrangements = {
      // Four charges of 20 in a square: the four lines towards the centre meet the zero there.
      {"SquareOfTwenty", {{260, 220, 2.0}, {380, 220, 2.0}, {380, 340, 2.0}, {260, 340, 2.0}}, 4},
      {"SquareOfAlternateSigns", {{260, 220, 2.0}, {380, 220, -2.0}, {380, 340, 2.0}, {260, 340, -2.0}}, 2},
      // Two charges of 50 on a row: the axis line stays at the midpoint, or swings across it.
      {"PairOnARow", {{200, 250, 5.0}, {300, 250, 5.0}}, 2},
      {"PairOnARowOddDistance", {{200, 250, 5.0}, {301, 250, 5.0}}, 2},
      // The negative charge's axis line reaches exactly 2 px from it, where that charge
      // drops out of the sum and the positive one pushes the head back out.
      {"OppositePairOnARow", {{200, 250, 5.0}, {400, 250, -5.0}}, 1},
      // Found among random arrangements: a small diamond, whose lines take longest to be
      // found going round, and seven charges without any symmetry.
      {"SmallDiamond", {{206, 302, 6.9}, {248, 302, 6.9}, {227, 281, 6.9}, {227, 323, 6.9}}, 6},
      {"SevenScattered",
       {{460, 160, -6.9}, {267, 292, 2.1}, {508, 303, -1.5}, {215, 164, 2.0}, {375, 448, 2.0}, {368, 280, -2.0},
        {396, 154, -4.1}},
       2},
  };
  return arrangements;
}

}  // namespace efield
