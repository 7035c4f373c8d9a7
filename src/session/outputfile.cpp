#include "session/outputfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace efield {

namespace {

// The links followed at most before a path counts as a loop, as the system counts them.
constexpr int mostLinks = 40;
// The names a new file tries before it gives up: far more than anyone takes in one second.
constexpr int mostNewNames = 10'000;

// Why a file of this type is not written.
std::string refusalOf(mode_t mode) {
  if (S_ISDIR(mode)) return std::strerror(EISDIR);
  if (S_ISFIFO(mode)) return "not a regular file (a FIFO)";
  if (S_ISSOCK(mode)) return "not a regular file (a socket)";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "not a regular file (a device)";
  return "not a regular file";
}

// The permissions a new file gets: those of the file it replaces, else the usual ones.
mode_t permissionsFor(const std::string& target) {
  struct stat old{};
  if (stat(target.c_str(), &old) == 0) return old.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Fill the open temporary file and bring it onto the disk; false with the reason.
bool fillAndSync(int descriptor, const std::function<bool(std::FILE*, std::string&)>& fill, std::string& reason) {
  std::FILE* file = fdopen(descriptor, "wb");
  if (!file) {
    reason = std::strerror(errno);
    close(descriptor);
    return false;
  }
  bool written = fill(file, reason);
  if (written && (std::fflush(file) != 0 || fsync(descriptor) != 0)) {
    reason = std::strerror(errno);
    written = false;
  }
  if (std::fclose(file) != 0 && written) {
    reason = std::strerror(errno);
    written = false;
  }
  return written;
}

// Write a complete file beside place through fill, with the given permissions, into a new
// temporary file whose name goes to temporary; false with the reason, leaving nothing.
bool writeTemporary(const std::filesystem::path& place, mode_t permissions,
                    const std::function<bool(std::FILE*, std::string&)>& fill, std::string& temporary,
                    std::string& reason) {
  temporary = (place.parent_path() / ("." + place.filename().string() + ".XXXXXX")).string();
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) {
    reason = std::strerror(errno);
    return false;
  }
  fchmod(descriptor, permissions);  // mkstemp makes it readable by its owner only
  if (fillAndSync(descriptor, fill, reason)) return true;
  unlink(temporary.c_str());
  return false;
}

// Give the file at temporary the name name unless a file has that name, in one step that
// no other program can come between; false with errno set (EEXIST: the name is taken).
bool placeWithoutReplacing(const std::string& temporary, const std::string& name) {
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // A file system that cannot rename without replacing: a second link, which only a free
  // name takes, and the temporary name goes.
  if (link(temporary.c_str(), name.c_str()) != 0) return false;
  unlink(temporary.c_str());
  return true;
}

}  // namespace

bool findWriteTarget(const std::string& path, std::string& target, std::string& reason) {
  std::filesystem::path at = path;
  for (int links = 0;; ++links) {
    struct stat status{};
    if (lstat(at.c_str(), &status) != 0) {
      target = at.string();
      if (errno == ENOENT) return true;  // created there; a missing folder shows when it is opened
      reason = std::strerror(errno);
      return false;
    }
    if (S_ISREG(status.st_mode)) {
      target = at.string();
      return true;
    }
    if (!S_ISLNK(status.st_mode)) {
      reason = refusalOf(status.st_mode);
      return false;
    }
    std::error_code failure;
    const std::filesystem::path pointed = std::filesystem::read_symlink(at, failure);
    if (failure || links == mostLinks) {
      reason = failure ? failure.message() : std::strerror(ELOOP);
      return false;
    }
    at = pointed.is_absolute() ? pointed : at.parent_path() / pointed;
  }
}

bool writeFileWhole(const std::string& path, const std::function<bool(std::FILE*, std::string&)>& fill,
                    std::string& reason) {
  std::string target, temporary;
  if (!findWriteTarget(path, target, reason)) return false;
  if (!writeTemporary(target, permissionsFor(target), fill, temporary, reason)) return false;
  if (std::rename(temporary.c_str(), target.c_str()) == 0) return true;
  reason = std::strerror(errno);
  unlink(temporary.c_str());
  return false;
}

bool writeNewFileWhole(const std::function<std::string(int)>& nameFor,
                       const std::function<bool(std::FILE*, std::string&)>& fill, std::string& path,
                       std::string& reason) {
  std::string temporary;
  if (!writeTemporary(nameFor(1), permissionsFor(""), fill, temporary, reason)) return false;
  for (int number = 1; number <= mostNewNames; ++number) {
    path = nameFor(number);
    if (placeWithoutReplacing(temporary, path)) return true;
    if (errno != EEXIST) break;
  }
  reason = std::strerror(errno);
  unlink(temporary.c_str());
  return false;
}

std::function<bool(std::FILE*, std::string&)> fillWithText(const std::string& text) {
  return [&text](std::FILE* file, std::string& why) {
    if (std::fwrite(text.data(), 1, text.size(), file) == text.size()) return true;
    why = std::strerror(errno);
    return false;
  };
}

}  // namespace efield
