// The views' keys in the window: each row's windowKey is a key SDL knows, and no two views
// share one, so that every view can be shown from the keyboard.
#include <SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/views.h"

namespace efield {

TEST(ViewKeys, EveryViewHasAKeyOfItsOwnInTheWindow) {
  std::set<SDL_Scancode> keys;
  for (const ViewRow& row : viewRows) {
    const SDL_Scancode key = SDL_GetScancodeFromName(std::string(row.windowKey).c_str());
    EXPECT_NE(key, SDL_SCANCODE_UNKNOWN) << row.name << ": " << row.windowKey;
    EXPECT_TRUE(keys.insert(key).second) << row.name << " shares its key " << row.windowKey;
  }
}

}  // namespace efield
