// The main() of every Windows test program: GoogleTest's, and then a wait
// until every thread of the process has started before the program ends.
//
// GoogleTest on Windows starts a thread of its own as soon as a test first
// reports, to watch the reporting thread. A program of quick tests can reach
// its end while that thread is still starting, and wine ends a process one
// of whose threads is in the middle of starting with a crash of its own
// (SIGSEGV), after every test has passed.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>

namespace {

// The ids of the threads that have started, in the order they did: the
// loader calls the program's TLS callbacks in a thread once it runs.
constexpr int kMaxStarted = 1024;
std::atomic<DWORD> started[kMaxStarted];
std::atomic<int> startedCount{0};

void NTAPI RecordThreadStart(PVOID, DWORD reason, PVOID) {
  if (reason != DLL_THREAD_ATTACH)
    return;
  const int slot = startedCount.fetch_add(1);
  if (slot < kMaxStarted)
    started[slot] = GetCurrentThreadId();
}

bool HasStarted(DWORD thread) {
  const int count = startedCount.load();
  if (count > kMaxStarted)
    return true;  // more threads than recorded: do not wait for any
  for (int i = 0; i < count; ++i) {
    if (started[i] == thread)
      return true;
  }
  return false;
}

// False while a thread of this process other than the calling one has yet
// to start.
bool EveryThreadHasStarted() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE)
    return true;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  bool all = true;
  for (BOOL more = Thread32First(snapshot, &entry); more && all;
       more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId() &&
        entry.th32ThreadID != GetCurrentThreadId())
      all = HasStarted(entry.th32ThreadID);
  }
  CloseHandle(snapshot);
  return all;
}

// A thread that never starts must not hold the program up for ever: after
// this long the program ends as it would have without the wait.
constexpr ULONGLONG kLongestWaitMs = 10000;

void WaitUntilEveryThreadHasStarted() {
  const ULONGLONG deadline = GetTickCount64() + kLongestWaitMs;
  while (!EveryThreadHasStarted()) {
    if (GetTickCount64() >= deadline) {
      std::fprintf(stderr, "test main: a thread of the program has not started in %llu ms\n",
                   kLongestWaitMs);
      return;
    }
    Sleep(1);
  }
}

}  // namespace

// In the section of TLS callbacks, which the loader calls for every thread.
extern "C" __attribute__((section(".CRT$XLV"), used))
const PIMAGE_TLS_CALLBACK vxRecordThreadStart = RecordThreadStart;

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  WaitUntilEveryThreadHasStarted();
  return status;
}
