#pragma once
// Files the program writes (pictures, recordings). A symbolic link is followed, so that the
// file lands where the link points and the link stays (unless the writer says otherwise:
// the grader's pictures replace a link itself); anything but a regular file (a folder, a
// FIFO, a device, a socket) is refused before anything is opened for writing: writing there
// would block for ever or destroy what is there. A file is written without a name, and
// takes its name once it is whole, so that a program killed while it writes leaves nothing.
#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <string>

namespace efield {

// Where writing to path lands: path with its symbolic links followed, also when the file
// does not exist yet. False with the reason (no path in it) for anything but a regular file.
bool findWriteTarget(const std::string& path, std::string& target, std::string& reason);
// Why a file of this type (st_mode) is neither written nor read: "Is a directory", "not a
// regular file (a FIFO)", …
std::string describeNotRegular(mode_t mode);

// What writing to a path that is a symbolic link does: write where it points, or replace
// the link itself with the file.
enum class LinkRule { follow, replace };

// Write a file whole: fill (false with its reason) writes into a new file beside the
// target, which replaces the target only once it is complete and on the disk, so that a
// failure leaves what was there as it was. False with the reason (no path in it).
bool writeFileWhole(const std::string& path, const std::function<bool(std::FILE*, std::string&)>& fill,
                    std::string& reason, LinkRule links = LinkRule::follow);
// Write a new file whole under the first of the names nameFor(1), nameFor(2), … that no
// file has (no link, no folder either): written beside, it takes its name only once it is
// complete and on the disk, in one step that never replaces a file, not even one another
// program puts there at the same moment. The name taken goes to path. False with the
// reason (no path in it).
bool writeNewFileWhole(const std::function<std::string(int)>& nameFor,
                       const std::function<bool(std::FILE*, std::string&)>& fill, std::string& path,
                       std::string& reason);
// The filling of a file with text, for the two above; text must outlive the writing.
std::function<bool(std::FILE*, std::string&)> fillWithText(const std::string& text);

}  // namespace efield
