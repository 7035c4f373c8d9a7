// Where the window saves its pictures: the folder found from a fake home and its
// user-dirs.dirs, and names that never replace a file.
#include "backends/pictures.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "folder.h"
#include "platform/display.h"
#include "session/picturefile.h"
#include "session/png.h"

namespace efield {

namespace fs = std::filesystem;

namespace {

// An environment variable set (or unset) for one test, and put back afterwards.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class Pictures : public InFreshFolder {
 protected:
  // Write text to the file at path (relative to the test's folder), making its folders.
  void write(const std::string& path, const std::string& text) {
    fs::create_directories((folder / path).parent_path());
    std::ofstream(folder / path) << text;
  }
  // The text of the file at path.
  std::string read(const std::string& path) {
    std::ifstream file(folder / path);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
};

// The folder in a fake home: user-dirs.dirs where the desktop keeps it (~/.config, or
// $XDG_CONFIG_HOME), $HOME in it or an absolute path, the last line winning; other values
// passed over; ~/Pictures without it. Missing folders are made.
TEST_F(Pictures, FolderFollowsTheUserDirectories) {
  const struct {
    const char* name;
    const char* dirsFile;      // where user-dirs.dirs is written, or "" for none
    const char* dirs;          // its text; @ stands for the test's folder
    bool configHome;           // XDG_CONFIG_HOME is set to the test's folder/config
    const char* expected;      // the folder found, in the test's folder
  } cases[] = {
      {"none", "", "", false, "home/Pictures"},
      {"home config", "home/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", false, "home/Bilder"},
      {"comments and others", "home/.config/user-dirs.dirs",
       "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Фото\"\n", false,
       "home/Фото"},
      {"absolute", "home/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"@/elsewhere/shots\"\n", false, "elsewhere/shots"},
      {"last wins", "home/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", false,
       "home/B"},
      {"XDG_CONFIG_HOME", "config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Images\"\n", true, "home/Images"},
      {"XDG_CONFIG_HOME without the file", "home/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", true,
       "home/Pictures"},
      {"relative value", "home/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"Bilder\"\n", false, "home/Pictures"},
      {"other variable", "home/.config/user-dirs.dirs", "XDG_PICTURES_DIRS=\"$HOME/X\"\n", false, "home/Pictures"},
      {"$HOMEX", "home/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOMEX/Bilder\"\n", false, "home/Pictures"},
      {"unquoted", "home/.config/user-dirs.dirs", "XDG_PICTURES_DIR=$HOME/Bilder\n", false, "home/Pictures"},
  };
  for (const auto& c : cases) {
    fs::remove_all(folder / "home");
    fs::remove_all(folder / "config");
    fs::create_directories(folder / "home");
    if (*c.dirsFile) {
      std::string text = c.dirs;
      if (size_t at = text.find('@'); at != std::string::npos) text.replace(at, 1, folder.string());
      write(c.dirsFile, text);
    }
    ScopedVariable home("HOME", (folder / "home").string());
    ScopedVariable config("XDG_CONFIG_HOME", c.configHome ? std::optional((folder / "config").string()) : std::nullopt);
    const std::string found = findPicturesFolder();
    EXPECT_EQ(found, (folder / c.expected).string()) << c.name;
    EXPECT_TRUE(fs::is_directory(found)) << c.name;
  }
}

// A folder that cannot be made (a file stands in its way) is passed over: the next
// choice, finally the current folder, which is also the folder without a home.
TEST_F(Pictures, FolderThatCannotBeMadeIsPassedOver) {
  write("home/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/file/Bilder\"\n");
  write("home/file", "a file, not a folder");
  {
    ScopedVariable home("HOME", (folder / "home").string());
    ScopedVariable config("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(findPicturesFolder(), (folder / "home/Pictures").string());
    fs::remove(folder / "home/Pictures");
    write("home/Pictures", "a file, not a folder");
    EXPECT_EQ(findPicturesFolder(), folder.string());
  }
  ScopedVariable home("HOME", std::nullopt);
  EXPECT_EQ(findPicturesFolder(), folder.string());
}

// Names follow the local time; a name that is taken (a file, a folder, a dangling link)
// gets the next number, so no file is ever replaced.
TEST_F(Pictures, NamesNeverReplaceAFile) {
  ScopedVariable zone("TZ", "UTC");
  tzset();
  const std::time_t time = 1767225600 + 3 * 3600 + 4 * 60 + 5;  // 2026-01-01 03:04:05 UTC
  const std::string base = (folder / "efield-20260101-030405").string();
  EXPECT_EQ(picturePath(folder.string(), time, 1, "png"), base + ".png");
  EXPECT_EQ(picturePath(folder.string(), time, 2, "png"), base + "-2.png");
  EXPECT_EQ(picturePath(folder.string(), time, 3, "svg"), base + "-3.svg");
  EXPECT_EQ(picturePath(folder.string(), time + 1, 1, "png"), (folder / "efield-20260101-030406.png").string());
  write("efield-20260101-030405.png", "kept");
  fs::create_directory(base + "-2.png");
  fs::create_symlink(folder / "nowhere", base + "-3.png");
  const auto nameFor = [&](int number) { return picturePath(folder.string(), time, number, "png"); };
  Frame frame;
  std::string path, error;
  ASSERT_TRUE(writeNewPng(nameFor, frame, path, error)) << error;
  EXPECT_EQ(path, base + "-4.png");
  EXPECT_EQ(read("efield-20260101-030405.png"), "kept");
  EXPECT_FALSE(fs::exists(folder / "nowhere"));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 4);  // no temporary left
  // An SVG takes the same way a name of its own beside a taken one.
  write("efield-20260101-030405.svg", "kept");
  const auto svgNameFor = [&](int number) { return picturePath(folder.string(), time, number, "svg"); };
  const auto drawSvg = [](const Frame&) { return std::string("<svg/>"); };
  ASSERT_TRUE(writeNewPicture(svgNameFor, frame, drawSvg, path, error)) << error;
  EXPECT_EQ(path, base + "-2.svg");
  EXPECT_EQ(read("efield-20260101-030405.svg"), "kept");
  EXPECT_EQ(read("efield-20260101-030405-2.svg"), "<svg/>");
}

// Programs saving pictures into one folder in the same second each get names of their
// own: every picture said to be saved is there, none replaced by another's.
TEST_F(Pictures, ProgramsSavingAtOnceNeverReplaceEachOthersPictures) {
  constexpr int programs = 4, picturesEach = 10;
  const std::time_t time = 1767225600;
  int results[programs];
  for (int& result : results) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    if (fork() == 0) {
      close(ends[0]);
      Frame frame;
      for (int i = 0; i < picturesEach; ++i) {
        std::string path, error;
        if (!writeNewPng([&](int number) { return picturePath(folder.string(), time, number, "png"); }, frame, path, error))
          path = "failed: " + error;
        path += "\n";
        if (::write(ends[1], path.data(), path.size()) != ssize_t(path.size())) _exit(1);
      }
      _exit(0);
    }
    close(ends[1]);
    result = ends[0];
  }
  std::set<std::string> said;
  size_t lines = 0;
  for (int result : results) {
    std::string text;
    char block[4096];
    for (ssize_t n; (n = ::read(result, block, sizeof block)) > 0;) text.append(block, size_t(n));
    close(result);
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1, ++lines)
      said.insert(text.substr(at, end - at));
  }
  while (wait(nullptr) > 0) {
  }
  EXPECT_EQ(lines, size_t(programs * picturesEach));
  EXPECT_EQ(said.size(), size_t(programs * picturesEach)) << "a name was said twice";
  for (const std::string& path : said) EXPECT_TRUE(fs::is_regular_file(path)) << path;
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), programs * picturesEach);
}

}  // namespace

}  // namespace efield
