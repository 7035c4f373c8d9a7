#include "backends/pictures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace efield {

namespace fs = std::filesystem;

namespace {

// An environment variable, or "" when it is not set.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The pictures folder that user-dirs.dirs names, "" when it names none. A line reads
// XDG_PICTURES_DIR="$HOME/Pictures" or XDG_PICTURES_DIR="/absolute/path"; other values
// are not valid there and are passed over.
std::string configuredPicturesFolder(const std::string& home) {
  const std::string config = environment("XDG_CONFIG_HOME");
  const fs::path dirs = (config.empty() ? fs::path(home) / ".config" : fs::path(config)) / "user-dirs.dirs";
  std::ifstream file(dirs);
  const std::string_view key = "XDG_PICTURES_DIR=\"";
  std::string found, line;
  while (std::getline(file, line)) {
    if (line.compare(0, key.size(), key) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    if (value.compare(0, 5, "$HOME") == 0 && !home.empty() && (value.size() == 5 || value[5] == '/')) {
      found = home + value.substr(5);
    } else if (!value.empty() && value[0] == '/') {
      found = value;
    }
  }
  return found;
}

// Whether folder is there or could be made.
bool makeFolder(const std::string& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  return fs::is_directory(folder, error);
}

}  // namespace

std::string findPicturesFolder() {
  const std::string home = environment("HOME");
  const std::string configured = home.empty() ? "" : configuredPicturesFolder(home);
  if (!configured.empty() && makeFolder(configured)) return configured;
  if (!home.empty() && makeFolder(home + "/Pictures")) return home + "/Pictures";
  std::error_code error;
  const fs::path current = fs::current_path(error);
  return error ? "." : current.string();
}

std::string picturePath(const std::string& folder, std::time_t time, int number, const std::string& extension) {
  std::tm local{};
  localtime_r(&time, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "efield-%Y%m%d-%H%M%S", &local);
  const std::string base = (fs::path(folder) / stamp).string();
  return (number == 1 ? base : base + "-" + std::to_string(number)) + "." + extension;
}

}  // namespace efield
