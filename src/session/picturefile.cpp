#include "session/picturefile.h"

#include <cerrno>
#include <cstring>

#include "session/outputfile.h"
#include "session/png.h"
#include "session/script.h"

bool namesSvg(const std::string& path) { return path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0; }

bool writePicture(const std::string& path, const Frame& frame, DrawVectorPicture svg, std::string& error) {
  if (!namesSvg(path)) return writePng(path, frame, error);
  std::string reason = "this program draws no SVG";
  if (svg) {
    const std::string text = svg(frame);
    const auto fill = [&](std::FILE* file, std::string& why) {
      if (std::fwrite(text.data(), 1, text.size(), file) == text.size()) return true;
      why = std::strerror(errno);
      return false;
    };
    if (writeFileWhole(path, fill, reason)) return true;
  }
  error = "cannot write " + escapeForMessage(path) + ": " + reason;
  return false;
}
