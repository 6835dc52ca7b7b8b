// Work divided into numbered shares, each on a thread of its own.
#ifndef VX_FORMAT_RUN_ON_THREADS_H
#define VX_FORMAT_RUN_ON_THREADS_H

#include <exception>
#include <functional>
#include <thread>

namespace vxformat::internal {

// Runs work(1) .. work(count - 1) on threads of their own and work(0) on the
// caller's, once every thread has started; false when a thread could not
// start (too many threads in the process, or no memory for one), and then
// work(0) does not run. Returns with every thread it started joined.
// `work` must not throw.
template <int kMostShares, class Work>
bool RunOnThreads(int count, const Work& work) {
  static_assert(kMostShares >= 1, "a share at least");
  std::thread threads[kMostShares - 1];
  int started = 0;
  try {
    for (; started < count - 1 && started < kMostShares - 1; ++started)
      threads[started] = std::thread(work, started + 1);
  } catch (const std::exception&) {
  }
  const bool allStarted = started == count - 1;
  if (allStarted)
    work(0);
  for (int t = 0; t < started; ++t)
    threads[t].join();
  return allStarted;
}

}  // namespace vxformat::internal

#endif  // VX_FORMAT_RUN_ON_THREADS_H
