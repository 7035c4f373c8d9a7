#include "backends/window_icon.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <png.h>

#include <cstdint>
#include <vector>

namespace efield {

namespace {

// One icon's pixels, 8-bit red, green, blue and alpha from the top left.
struct Icon {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

bool decodePng(std::span<const unsigned char> file, Icon& icon) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return false;
  image.format = PNG_FORMAT_RGBA;
  icon.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, icon.rgba.data(), 0, nullptr)) return false;
  icon.width = int(image.width);
  icon.height = int(image.height);
  return true;
}

// _NET_WM_ICON: for each icon its width, its height and its pixels, one cardinal each with
// alpha, red, green and blue from the top byte down; Xlib takes format-32 data as longs.
bool setX11Icons(SDL_Window* window, const std::vector<Icon>& icons) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  std::vector<long> data;
  for (const Icon& icon : icons) {
    data.push_back(icon.width);
    data.push_back(icon.height);
    for (std::size_t i = 0; i < icon.rgba.size(); i += 4) {
      data.push_back(long(std::uint32_t(icon.rgba[i + 3]) << 24 | std::uint32_t(icon.rgba[i]) << 16 |
                          std::uint32_t(icon.rgba[i + 1]) << 8 | icon.rgba[i + 2]));
    }
  }
  Display* display = info.info.x11.display;
  XChangeProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
  XFlush(display);
  return true;
}

}  // namespace

void setWindowIcons(SDL_Window* window, std::span<const std::span<const unsigned char>> files) {
  std::vector<Icon> icons;
  for (std::span<const unsigned char> file : files) {
    Icon icon;
    if (decodePng(file, icon)) icons.push_back(std::move(icon));
  }
  if (icons.empty() || setX11Icons(window, icons)) return;
  Icon& largest = icons.back();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(largest.rgba.data(), largest.width, largest.height, 32,
                                                            largest.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace efield
