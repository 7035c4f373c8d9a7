#include "session/png.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/display.h"
#include "session/outputfile.h"
#include "session/script.h"

namespace efield {

// libpng reports errors by a long jump back into the function that set it up. The
// functions below keep every object with a destructor outside the jump's reach: they are
// created before setjmp and only plain C state changes afterwards.

namespace {

char pngMessage[200];  // libpng's last error text

[[noreturn]] void recordPngError(png_structp png, png_const_charp message) {
  std::snprintf(pngMessage, sizeof pngMessage, "%s", message);
  png_longjmp(png, 1);
}

void ignorePngWarning(png_structp, png_const_charp) {}

// The index of an RGB colour in a frame (the screen's 16 first, as most pictures have no
// other); -1 when it is none of them.
int paletteIndexOf(const png_byte* rgb) {
  uint32_t color = uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
  for (int i = 0; i < 255; ++i) {
    if (frameRgb[size_t(i)] == color) return i;
  }
  return -1;
}

// Whether frame has only the screen's 16 colours (no shade of a view).
bool screenColorsOnly(const Frame& frame) {
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x)
      if (frame.pixels[y][x] >= 16) return false;
  return true;
}

// Whether a picture of this size fits a Frame.
bool frameSizeFits(long width, long height) {
  return width >= 1 && width <= screenWidth && height >= 1 && height <= screenHeight;
}

// Write frame as a paletted image to an open file, of 4 bits a pixel when it has the
// screen's colours only, else of 8; false with pngMessage set.
bool encodePng(std::FILE* file, const Frame& frame) {
  png_byte row[screenWidth];
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, recordPngError, ignorePngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  const bool nibbles = screenColorsOnly(frame);
  const int colors = nibbles ? 16 : 256;
  png_set_IHDR(png, info, frame.width, frame.height, nibbles ? 4 : 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[256];
  for (int i = 0; i < colors; ++i) {
    const uint32_t rgb = frameRgb[size_t(i)];
    palette[i] = png_color{png_byte(rgb >> 16), png_byte(rgb >> 8), png_byte(rgb)};
  }
  png_set_PLTE(png, info, palette, colors);
  png_write_info(png, info);
  for (int y = 0; y < frame.height; ++y) {
    if (nibbles) {
      for (int x = 0; x < frame.width; x += 2) {
        int right = x + 1 < frame.width ? frame.pixels[y][x + 1] & 0x0F : 0;
        row[x / 2] = png_byte((frame.pixels[y][x] & 0x0F) << 4 | right);
      }
    } else {
      std::copy(frame.pixels[y], frame.pixels[y] + frame.width, row);
    }
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Read an image of at most 640 × 480 from an open file into frame, mapping its colours
// onto the palette; false with pngMessage set.
bool decodePng(std::FILE* file, Frame& frame) {
  png_byte row[screenWidth * 3];
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, recordPngError, ignorePngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  if (!frameSizeFits(width, height) || png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
    std::snprintf(pngMessage, sizeof pngMessage, "%ux%u image%s, not a screen picture", unsigned(width),
                  unsigned(height), png_get_interlace_type(png, info) != PNG_INTERLACE_NONE ? " (interlaced)" : "");
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  // Whatever the file holds, read it as 8-bit RGB and find each colour in the palette.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_read_update_info(png, info);
  frame.width = int(width);
  frame.height = int(height);
  for (png_uint_32 y = 0; y < height; ++y) {
    png_read_row(png, row, nullptr);
    for (png_uint_32 x = 0; x < width; ++x) {
      int index = paletteIndexOf(row + 3 * x);
      if (index < 0) {
        std::snprintf(pngMessage, sizeof pngMessage, "pixel (%u, %u) has a colour outside the palette",
                      unsigned(x), unsigned(y));
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
      }
      frame.pixels[y][x] = uint8_t(index);
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// The filling of a file with frame as PNG, for writeFileWhole.
std::function<bool(std::FILE*, std::string&)> encoderOf(const Frame& frame) {
  return [&frame](std::FILE* file, std::string& why) {
    errno = 0;
    if (encodePng(file, frame)) return true;
    why = errno ? std::strerror(errno) : pngMessage;  // libpng says only "Write Error" for a full disk
    return false;
  };
}

}  // namespace

bool writePng(const std::string& path, const Frame& frame, std::string& error, LinkRule links) {
  std::string reason = "the picture is not a screen";
  if (frameSizeFits(frame.width, frame.height) && writeFileWhole(path, encoderOf(frame), reason, links)) return true;
  error = "cannot write " + escapeForMessage(path) + ": " + reason;
  return false;
}

bool writeNewPng(const std::function<std::string(int)>& nameFor, const Frame& frame, std::string& path,
                 std::string& error) {
  std::string reason = "the picture is not a screen";
  path = nameFor(1);
  if (frameSizeFits(frame.width, frame.height) && writeNewFileWhole(nameFor, encoderOf(frame), path, reason)) return true;
  error = "cannot write " + escapeForMessage(path) + ": " + reason;
  return false;
}

bool readPng(const std::string& path, Frame& frame, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = "cannot read " + escapeForMessage(path) + ": " + std::strerror(errno);
    return false;
  }
  bool decoded = decodePng(file, frame);
  std::fclose(file);
  if (decoded) return true;
  error = "cannot read " + escapeForMessage(path) + ": " + pngMessage;
  return false;
}

}  // namespace efield
