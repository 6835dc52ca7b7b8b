// Holds this process to the address space it has mapped and `room` bytes
// more while the cap lives, so that on a 64-bit machine a large allocation
// fails as it does in the 32-bit filter: the system would otherwise grant
// gigabytes of untouched pages. Linux only; elsewhere the cap is never
// active.
#ifndef VX_TESTS_FORMAT_ADDRESS_SPACE_CAP_H
#define VX_TESTS_FORMAT_ADDRESS_SPACE_CAP_H

#include <cstdint>

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#endif

class AddressSpaceCap {
 public:
  explicit AddressSpaceCap(std::uint64_t room) {
#ifdef __linux__
    // The first field of statm is the size of every mapping, in pages.
    std::uint64_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    if (pages == 0 || getrlimit(RLIMIT_AS, &saved_) != 0)
      return;
    rlimit capped = saved_;
    capped.rlim_cur = pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) + room;
    if (saved_.rlim_max != RLIM_INFINITY && capped.rlim_cur > saved_.rlim_max)
      capped.rlim_cur = saved_.rlim_max;
    active_ = setrlimit(RLIMIT_AS, &capped) == 0;
#else
    (void)room;
#endif
  }

  ~AddressSpaceCap() {
#ifdef __linux__
    if (active_)
      setrlimit(RLIMIT_AS, &saved_);
#endif
  }

  AddressSpaceCap(const AddressSpaceCap&) = delete;
  AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;

  // False when the cap could not be set: a test that relies on it skips.
  bool active() const {
    return active_;
  }

 private:
#ifdef __linux__
  rlimit saved_{};
#endif
  bool active_ = false;
};

#endif  // VX_TESTS_FORMAT_ADDRESS_SPACE_CAP_H
