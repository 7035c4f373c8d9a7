// Pictures written whole, where a link points, and never onto anything but a regular file.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "folder.h"
#include "fulldisk.h"
#include "platform/display.h"
#include "platform/graphics.h"
#include "session/outputfile.h"
#include "session/png.h"

namespace efield {

namespace {

namespace fs = std::filesystem;

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A screen with something on it.
const Frame& screenPicture() {
  static Frame frame;
  initgraph();
  setcolor(14);
  line(0, 0, 639, 479);
  renderFrame(frame);
  return frame;
}

// The names in the current folder, sorted, joined by spaces: nothing else is left there.
std::string folderNames() {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename().string());
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : " ") + name;
  return joined;
}

using Pictures = InFreshFolder;

TEST_F(Pictures, APictureReplacesTheOldOneAndKeepsItsPermissions) {
  std::ofstream("shot.png") << "an old picture";
  chmod("shot.png", 0640);
  std::string error;
  ASSERT_TRUE(writePng("shot.png", screenPicture(), error)) << error;
  Frame back;
  ASSERT_TRUE(readPng("shot.png", back, error)) << error;
  EXPECT_EQ(back.pixels[0][0], 14);
  struct stat status{};
  stat("shot.png", &status);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
  EXPECT_EQ(folderNames(), "shot.png");
}

// A picture of the screen's 16 colours is written with 4 bits a pixel, as ever; one with the
// views' shades too with 8; either reads back index for index.
TEST_F(Pictures, APictureKeepsEveryColourOfItsFrame) {
  struct DepthCase {
    const char* name;
    int colors;  // the frame's pixels run through the indices below this
    int depth;   // the PNG's bits a pixel
  };
  for (const DepthCase& c : {DepthCase{"TheScreensColours", 16, 4}, DepthCase{"WithTheShades", 255, 8}}) {
    SCOPED_TRACE(c.name);
    static Frame frame, back;
    for (int y = 0; y < screenHeight; ++y)
      for (int x = 0; x < screenWidth; ++x) frame.pixels[y][x] = uint8_t((x + y * 7) % c.colors);
    std::string error;
    ASSERT_TRUE(writePng("shot.png", frame, error)) << error;
    EXPECT_EQ(readFile("shot.png")[24], char(c.depth));  // the bit depth in the PNG's header
    ASSERT_TRUE(readPng("shot.png", back, error)) << error;
    EXPECT_EQ(std::memcmp(frame.pixels, back.pixels, sizeof frame.pixels), 0);
  }
}

// The disk fills at every size the picture passes through: the old picture stays as it
// was, and nothing is left beside it.
TEST_F(Pictures, AFullDiskLeavesTheOldPictureAsItWas) {
  std::string error;
  ASSERT_TRUE(writePng("whole.png", screenPicture(), error)) << error;
  const size_t size = fs::file_size("whole.png");
  std::ofstream("shot.png") << "an old picture";
  for (size_t room = 0; room < size; room += 97) {
    bool written;
    {
      DiskFullAfter full(room);
      written = writePng("shot.png", screenPicture(), error);
    }
    ASSERT_FALSE(written) << "with room for " << room << " bytes";
    EXPECT_EQ(error, "cannot write shot.png: File too large") << room;
    EXPECT_EQ(readFile("shot.png"), "an old picture") << room;
    EXPECT_EQ(folderNames(), "shot.png whole.png") << room;
  }
}

TEST_F(Pictures, APictureLandsWhereALinkPointsAndTheLinkStays) {
  fs::create_directory("pictures");
  fs::create_symlink("pictures/kept.png", "dangling.png");  // to a file not there yet
  std::ofstream("pictures/old.png") << "an old picture";
  fs::create_symlink("old.png", "pictures/link-in-folder.png");
  fs::create_symlink("pictures/link-in-folder.png", "link-to-link.png");
  std::string error;
  for (const char* link : {"dangling.png", "link-to-link.png"}) {
    ASSERT_TRUE(writePng(link, screenPicture(), error)) << link << ": " << error;
    EXPECT_TRUE(fs::is_symlink(link)) << link;
  }
  Frame back;
  EXPECT_TRUE(readPng("pictures/kept.png", back, error)) << error;
  EXPECT_TRUE(readPng("pictures/old.png", back, error)) << error;
  EXPECT_TRUE(fs::is_symlink("pictures/link-in-folder.png"));
  fs::create_symlink("loop.png", "loop.png");
  EXPECT_FALSE(writePng("loop.png", screenPicture(), error));
  EXPECT_EQ(error, "cannot write loop.png: Too many levels of symbolic links");
}

// A Unix socket bound at path.
void makeSocket(const char* path) {
  const int s = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(s);
}

// Nothing but a regular file is written, and what is there stays: a FIFO would block the
// program, and a device (here a copy of /dev/full, or a link to it without root) is no
// picture to replace.
TEST_F(Pictures, AnythingButARegularFileIsRefusedAndKept) {
  ASSERT_EQ(mkfifo("fifo", 0644), 0);
  makeSocket("socket");
  fs::create_directory("folder");
  if (geteuid() == 0) {
    ASSERT_EQ(mknod("full", S_IFCHR | 0666, makedev(1, 7)), 0);
  } else {
    fs::create_symlink("/dev/full", "full");
  }
  fs::create_symlink("fifo", "link-to-fifo");
  struct Case {
    const char* path;
    const char* reason;
  } cases[] = {{"fifo", "not a regular file (a FIFO)"},
               {"link-to-fifo", "not a regular file (a FIFO)"},
               {"socket", "not a regular file (a socket)"},
               {"full", "not a regular file (a device)"},
               {"folder", "Is a directory"}};
  const std::string before = folderNames();
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(writePng(c.path, screenPicture(), error)) << c.path;
    EXPECT_EQ(error, std::string("cannot write ") + c.path + ": " + c.reason);
  }
  EXPECT_EQ(folderNames(), before);
  struct stat status{};
  ASSERT_EQ(stat("full", &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
  EXPECT_TRUE(fs::is_fifo("fifo"));
}

// With LinkRule::replace (the grader's pictures beside the students' files) a link is
// replaced itself: what it points to stays as it was, wherever it is.
TEST_F(Pictures, APictureInPlaceOfALinkLeavesWhatItPointsTo) {
  std::ofstream("notes.txt") << "someone's notes";
  fs::create_symlink("notes.txt", "shot.png");
  std::string error;
  ASSERT_TRUE(writePng("shot.png", screenPicture(), error, LinkRule::replace)) << error;
  EXPECT_EQ(readFile("notes.txt"), "someone's notes");
  EXPECT_FALSE(fs::is_symlink("shot.png"));
  Frame back;
  EXPECT_TRUE(readPng("shot.png", back, error)) << error;
  ASSERT_EQ(mkfifo("fifo", 0644), 0);
  EXPECT_FALSE(writePng("fifo", screenPicture(), error, LinkRule::replace));
  EXPECT_EQ(error, "cannot write fifo: not a regular file (a FIFO)");
  EXPECT_EQ(folderNames(), "fifo notes.txt shot.png");
}

// A program killed in the middle of a file leaves nothing of it: neither a part of the file
// nor a temporary name, whether the file replaces another or takes a new name.
TEST_F(Pictures, AProgramKilledWhileItWritesLeavesNothing) {
  std::ofstream("old.png") << "an old picture";
  const auto killedMidway = [](std::FILE* file, std::string&) {
    std::fputs("the first half of a file", file);
    std::fflush(file);
    raise(SIGKILL);
    return true;
  };
  const std::function<void()> writers[] = {
      [&] {
        std::string reason;
        writeFileWhole("old.png", killedMidway, reason);
      },
      [&] {
        std::string reason, path;
        writeNewFileWhole([](int n) { return "new-" + std::to_string(n) + ".png"; }, killedMidway, path, reason);
      },
  };
  for (const auto& write : writers) {
    const pid_t child = fork();
    if (child == 0) {
      write();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(folderNames(), "old.png");
    EXPECT_EQ(readFile("old.png"), "an old picture");
  }
}

}  // namespace

}  // namespace efield
