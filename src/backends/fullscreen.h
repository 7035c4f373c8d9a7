#pragma once
// Full screen for the window, also on an X server without a window manager, where nobody
// carries out a request for full screen and the window covers the display itself.
#include <SDL.h>

namespace efield {

// Switch window between full screen and the window it was before.
void toggleWindowFullscreen(SDL_Window* window);

}  // namespace efield
