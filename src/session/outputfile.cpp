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

// The permissions a new file gets: those of the file it replaces, else the usual ones.
mode_t permissionsFor(const std::string& target) {
  struct stat old{};
  if (stat(target.c_str(), &old) == 0) return old.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Fill the open file and bring it onto the disk; false with the reason. The descriptor stays open.
bool fillAndSync(int descriptor, const std::function<bool(std::FILE*, std::string&)>& fill, std::string& reason) {
  const int copy = dup(descriptor);
  std::FILE* file = copy < 0 ? nullptr : fdopen(copy, "wb");
  if (!file) {
    reason = std::strerror(errno);
    if (copy >= 0) close(copy);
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

// A complete file on the disk that has not taken its name yet. Where the file system makes
// them it is a file without a name (O_TMPFILE), which a program killed while it writes
// leaves nowhere; else a hidden temporary name beside its place.
struct WrittenFile {
  int descriptor = -1;
  std::string temporary;  // its temporary name, or "" for a file without a name
};

// The file gone, with its temporary name if it has one.
void discard(WrittenFile& written) {
  if (!written.temporary.empty()) unlink(written.temporary.c_str());
  if (written.descriptor >= 0) close(written.descriptor);
  written = WrittenFile{};
}

// Write a complete file beside place through fill, with the given permissions; false with
// the reason, leaving nothing.
bool writeBeside(const std::filesystem::path& place, mode_t permissions,
                 const std::function<bool(std::FILE*, std::string&)>& fill, WrittenFile& written,
                 std::string& reason) {
  const std::filesystem::path folder = place.parent_path().empty() ? "." : place.parent_path();
  written = WrittenFile{};
  written.descriptor = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, permissions);
  if (written.descriptor < 0) {  // a file system without them: a failure of its own shows below
    written.temporary = (folder / ("." + place.filename().string() + ".XXXXXX")).string();
    written.descriptor = mkostemp(written.temporary.data(), O_CLOEXEC);
    if (written.descriptor < 0) {
      reason = std::strerror(errno);
      written.temporary.clear();
      return false;
    }
  }
  fchmod(written.descriptor, permissions);  // the umask took its part, mkstemp makes it its owner's only
  if (fillAndSync(written.descriptor, fill, reason)) return true;
  discard(written);
  return false;
}

// Give the written file the name name unless a file has that name, in one step that no
// other program can come between; false with errno set (EEXIST: the name is taken).
bool placeWithoutReplacing(WrittenFile& written, const std::string& name) {
  if (written.temporary.empty()) {
    const std::string self = "/proc/self/fd/" + std::to_string(written.descriptor);
    return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
  }
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, written.temporary.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) {
    written.temporary.clear();
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // A file system that cannot rename without replacing: a second link, which only a free
  // name takes, and the temporary name goes.
  if (link(written.temporary.c_str(), name.c_str()) != 0) return false;
  unlink(written.temporary.c_str());
  written.temporary.clear();
  return true;
}

// Give the written file the name name, in place of whatever has that name (a link there
// is replaced itself, never followed); false with the reason.
bool placeReplacing(WrittenFile& written, const std::string& name) {
  // A file without a name takes a temporary one first, for the moment of the renaming.
  for (int attempt = 0; written.temporary.empty() && attempt < mostNewNames; ++attempt) {
    const std::filesystem::path place = name;
    const std::filesystem::path folder = place.parent_path().empty() ? "." : place.parent_path();
    const std::string temporary =
        (folder / ("." + place.filename().string() + "." + std::to_string(getpid()) + "-" + std::to_string(attempt)))
            .string();
    if (placeWithoutReplacing(written, temporary)) {
      written.temporary = temporary;
    } else if (errno != EEXIST) {
      return false;
    }
  }
  if (written.temporary.empty() || std::rename(written.temporary.c_str(), name.c_str()) != 0) return false;
  written.temporary.clear();
  return true;
}

}  // namespace

std::string describeNotRegular(mode_t mode) {
  if (S_ISDIR(mode)) return std::strerror(EISDIR);
  if (S_ISFIFO(mode)) return "not a regular file (a FIFO)";
  if (S_ISSOCK(mode)) return "not a regular file (a socket)";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "not a regular file (a device)";
  return "not a regular file";
}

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
      reason = describeNotRegular(status.st_mode);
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
                    std::string& reason, LinkRule links) {
  std::string target = path;
  if (links == LinkRule::follow && !findWriteTarget(path, target, reason)) return false;
  struct stat status{};
  if (links == LinkRule::replace && lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) &&
      !S_ISLNK(status.st_mode)) {
    reason = describeNotRegular(status.st_mode);
    return false;
  }
  WrittenFile written;
  if (!writeBeside(target, permissionsFor(target), fill, written, reason)) return false;
  const bool placed = placeReplacing(written, target);
  if (!placed) reason = std::strerror(errno);
  discard(written);
  return placed;
}

bool writeNewFileWhole(const std::function<std::string(int)>& nameFor,
                       const std::function<bool(std::FILE*, std::string&)>& fill, std::string& path,
                       std::string& reason) {
  WrittenFile written;
  if (!writeBeside(nameFor(1), permissionsFor(""), fill, written, reason)) return false;
  bool placed = false;
  for (int number = 1; !placed && number <= mostNewNames; ++number) {
    path = nameFor(number);
    placed = placeWithoutReplacing(written, path);
    if (!placed && errno != EEXIST) break;
  }
  if (!placed) reason = std::strerror(errno);
  discard(written);
  return placed;
}

std::function<bool(std::FILE*, std::string&)> fillWithText(const std::string& text) {
  return [&text](std::FILE* file, std::string& why) {
    if (std::fwrite(text.data(), 1, text.size(), file) == text.size()) return true;
    why = std::strerror(errno);
    return false;
  };
}

}  // namespace efield
