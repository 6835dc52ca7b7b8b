// One of the two places in the reader that ask the operating system itself
// (the other is the positional read): the C and C++ libraries tell only how
// many processors the machine has (std::thread::hardware_concurrency), not
// which of them the process may use. Under Windows that takes the process's
// affinity mask from kernel32, so this file includes windows.h.
#include "processors.h"

#include <thread>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#elif defined(__linux__)
#include <sched.h>
#endif

namespace vxformat::internal {

namespace {

unsigned MachineProcessors() {
  const unsigned processors = std::thread::hardware_concurrency();
  return processors > 0 ? processors : 1;
}

unsigned AffinityProcessors() {
#if defined(_WIN32)
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) == 0 || process == 0)
    return 0;
  return static_cast<unsigned>(__builtin_popcountll(static_cast<unsigned long long>(process)));
#elif defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  // A machine of more processors than a cpu_set_t holds fails here, and
  // then the machine's count serves.
  if (sched_getaffinity(0, sizeof set, &set) != 0)
    return 0;
  return static_cast<unsigned>(CPU_COUNT(&set));
#else
  return 0;
#endif
}

}  // namespace

unsigned UsableProcessors() {
  const unsigned affinity = AffinityProcessors();
  const unsigned machine = MachineProcessors();
  return affinity > 0 && affinity < machine ? affinity : machine;
}

}  // namespace vxformat::internal
