#pragma once
// The window's icon in every size it is drawn in, so that a window manager shows the one
// drawn for the size it needs (the 16-pixel icon in a title bar) instead of shrinking one.
#include <SDL.h>

#include <span>

namespace efield {

// Give window the icons, PNG files' bytes, smallest first: on X all of them (_NET_WM_ICON),
// elsewhere the largest through SDL. An icon libpng cannot read is left out.
void setWindowIcons(SDL_Window* window, std::span<const std::span<const unsigned char>> icons);

}  // namespace efield
