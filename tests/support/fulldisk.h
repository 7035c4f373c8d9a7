#pragma once
// A disk that is full after a given size: while an object of this class lives, no file
// of the process grows past that many bytes. A write that would pass it writes what fits
// and the next one fails (EFBIG), as on a disk that fills up; the signal the system sends
// for it is ignored meanwhile.
#include <sys/resource.h>

#include <csignal>

namespace efield {

class DiskFullAfter {
 public:
  explicit DiskFullAfter(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &before);
    oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = before;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~DiskFullAfter() {
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldSignal);
  }
  DiskFullAfter(const DiskFullAfter&) = delete;
  DiskFullAfter& operator=(const DiskFullAfter&) = delete;

 private:
  rlimit before{};
  void (*oldSignal)(int) = SIG_DFL;
};

}  // namespace efield
