#pragma once
// A fresh folder of its own for each test, made current while the test runs and removed
// afterwards, so the files a test writes (snaps, recordings, scripts) never meet another's;
// and, for a test of a suite without that folder, one file of its own.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

namespace efield {

class InFreshFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    home = std::filesystem::current_path();
    folder = std::filesystem::temp_directory_path() /
             ("efield-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
  }
  void TearDown() override {
    std::filesystem::current_path(home);
    std::filesystem::remove_all(folder);
  }
  std::filesystem::path home;    // the current folder before the test
  std::filesystem::path folder;  // the test's own folder
};

// A file of the running test in the temporary folder, named after the process and the
// test, so that suites running at the same time never share it and a file left by an
// earlier run is never taken for one just written: nothing is at its path at first, and
// the file goes with the object.
class TempFile {
 public:
  explicit TempFile(const std::string& name)
      : path((std::filesystem::temp_directory_path() /
              ("efield-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + name))
                 .string()) {
    std::filesystem::remove(path);
  }
  ~TempFile() {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string path;
};

}  // namespace efield
