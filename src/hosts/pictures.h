#pragma once
// Where the window saves its pictures of the screen, and under which names.
#include <ctime>
#include <string>

// The user's folder for pictures: the XDG pictures folder named in user-dirs.dirs (in
// $XDG_CONFIG_HOME, else ~/.config), else ~/Pictures, else the current folder. The
// first two are made when they are missing; one that cannot be made is passed over.
std::string findPicturesFolder();
// A path in folder that no file has yet, for a picture taken at time:
// efield-YYYYMMDD-HHMMSS.png in local time, else -2.png, -3.png … (or with another
// extension: a session handed in is saved beside the pictures).
std::string freePicturePath(const std::string& folder, std::time_t time, const std::string& extension = ".png");
