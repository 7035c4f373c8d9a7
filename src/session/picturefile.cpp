/*
 * Chooses a picture's format by its name and writes it. PNG goes straight to the PNG writer, while
 * an SVG is first drawn completely as text.
 */
#include "session/picturefile.h"

#include "session/outputfile.h"
#include "session/png.h"
#include "session/script.h"

namespace efield {

// Case matters, and something must precede the ending: "a.svg" counts, ".svg" alone does not.
bool namesSvg(const std::string& path) { return path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0; }

bool writePicture(const std::string& path, const Frame& frame, DrawVectorPicture svg, std::string& error) {
  if (!namesSvg(path)) return writePng(path, frame, error);
  std::string reason = "this program draws no SVG";
  if (svg) {
    // fillWithText keeps only a reference to text, so text has to live until the write returns.
    const std::string text = svg(frame);
    if (writeFileWhole(path, fillWithText(text), reason)) return true;
  }
  error = "cannot write " + escapeForMessage(path) + ": " + reason;
  return false;
}

bool writeNewPicture(const std::function<std::string(int)>& nameFor, const Frame& frame, DrawVectorPicture svg,
                     std::string& path, std::string& error) {
  // The first name settles the format for all later ones.
  path = nameFor(1);
  if (!namesSvg(path)) return writeNewPng(nameFor, frame, path, error);
  std::string reason = "this program draws no SVG";
  if (svg) {
    const std::string text = svg(frame);
    if (writeNewFileWhole(nameFor, fillWithText(text), path, reason)) return true;
  }
  error = "cannot write " + escapeForMessage(path) + ": " + reason;
  return false;
}

}  // namespace efield
