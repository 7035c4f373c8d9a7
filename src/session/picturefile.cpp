#include "session/picturefile.h"

#include <cerrno>
#include <cstring>

#include "session/outputfile.h"
#include "session/png.h"
#include "session/script.h"

namespace {

// The filling of a file with the SVG text of a picture, for writeFileWhole.
std::function<bool(std::FILE*, std::string&)> filling(const std::string& text) {
  return [&text](std::FILE* file, std::string& why) {
    if (std::fwrite(text.data(), 1, text.size(), file) == text.size()) return true;
    why = std::strerror(errno);
    return false;
  };
}

}  // namespace

bool namesSvg(const std::string& path) { return path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0; }

bool writePicture(const std::string& path, const Frame& frame, DrawVectorPicture svg, std::string& error) {
  if (!namesSvg(path)) return writePng(path, frame, error);
  std::string reason = "this program draws no SVG";
  if (svg) {
    const std::string text = svg(frame);
    if (writeFileWhole(path, filling(text), reason)) return true;
  }
  error = "cannot write " + escapeForMessage(path) + ": " + reason;
  return false;
}

bool writeNewPicture(const std::function<std::string(int)>& nameFor, const Frame& frame, DrawVectorPicture svg,
                     std::string& path, std::string& error) {
  path = nameFor(1);
  if (!namesSvg(path)) return writeNewPng(nameFor, frame, path, error);
  std::string reason = "this program draws no SVG";
  if (svg) {
    const std::string text = svg(frame);
    if (writeNewFileWhole(nameFor, filling(text), path, reason)) return true;
  }
  error = "cannot write " + escapeForMessage(path) + ": " + reason;
  return false;
}
