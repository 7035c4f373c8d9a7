#pragma once
// Where the window saves its pictures of the screen, and under which names.
#include <ctime>
#include <string>

namespace efield {

// The user's folder for pictures: the XDG pictures folder named in user-dirs.dirs (in
// $XDG_CONFIG_HOME, else ~/.config), else ~/Pictures, else the current folder. The
// first two are made when they are missing; one that cannot be made is passed over.
std::string findPicturesFolder();
// The number-th name in folder for a picture taken at time: efield-YYYYMMDD-HHMMSS.EXTENSION
// in local time (extension "png" or "svg"), then -2.EXTENSION, -3.EXTENSION …, for when the
// names before are taken.
std::string picturePath(const std::string& folder, std::time_t time, int number, const std::string& extension);

}  // namespace efield
