// Work divided into numbered shares, taken in turn by a few threads.
#ifndef VX_FORMAT_RUN_ON_THREADS_H
#define VX_FORMAT_RUN_ON_THREADS_H

#include <atomic>
#include <exception>
#include <thread>

namespace vxformat::internal {

// Beyond some tens of threads the memory's bandwidth, not the processors,
// limits a read.
inline constexpr int kMostReaderThreads = 32;

// Runs work(0) .. work(shares - 1), each once, on up to `threads` threads:
// the caller's and threads - 1 of their own, each taking the next share
// that none has taken until none is left. A thread that meets a faster
// share, or runs on a faster processor, so takes more of them, and shares
// outnumber threads to let it. A thread that cannot start (too many
// threads in the process, or no memory for one) leaves its shares to the
// others. Returns with every share run and every thread joined. `work`
// must not throw.
template <int kMostThreads, class Work>
void RunShares(int threads, int shares, const Work& work) {
  static_assert(kMostThreads >= 1, "a thread at least");
  std::atomic<int> next{0};
  const auto take = [&next, shares, &work] {
    for (int k = next.fetch_add(1, std::memory_order_relaxed); k < shares;
         k = next.fetch_add(1, std::memory_order_relaxed))
      work(k);
  };
  std::thread helpers[kMostThreads - 1];
  int started = 0;
  try {
    for (; started < threads - 1 && started < kMostThreads - 1; ++started)
      helpers[started] = std::thread(take);
  } catch (const std::exception&) {
  }
  take();
  for (int t = 0; t < started; ++t)
    helpers[t].join();
}

}  // namespace vxformat::internal

#endif  // VX_FORMAT_RUN_ON_THREADS_H
