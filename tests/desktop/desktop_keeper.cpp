// desktop_keeper: holds wine's desktop for a whole test run.
//
// Wine closes its desktop a moment after the last process with a window on
// it has ended, and makes a new one, with the display of whichever process
// asks first, for the next. The test programs start and end vxhost by the
// dozen, some with a display and some without, so a run would otherwise
// see the desktop closed and made anew many times over: a program that
// starts while it closes cannot create its windows until it looks again,
// and one with a display may find a desktop made without one, on which
// no top-level window can be created. Held from before the first test to
// after the last, the desktop is made once, in the run's own environment.
//
//   desktop_keeper hold      holds the desktop until released; prints
//                            "holding" once it does. Exits 3 when the run
//                            has a display but the desktop that it found
//                            was made without one (it closes soon: try
//                            again then).
//   desktop_keeper release   lets the holder go and waits until it has.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host_window.h"

namespace {

constexpr char kReleaseEvent[] = "VxDesktopKeeperRelease";
// Owned by the holder for its lifetime: its end is this mutex's abandonment.
constexpr char kHolderMutex[] = "VxDesktopKeeperHolder";
constexpr DWORD kReleaseWaitMs = 30000;

constexpr int kHeld = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr int kDesktopWithoutDisplay = 3;

// A window that is never shown takes neither focus nor activation from the
// tests' windows.
bool DesktopHasTheDisplay() {
  HWND probe = CreateWindowExA(0, "STATIC", "desktop_keeper", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (probe == nullptr)
    return false;
  DestroyWindow(probe);
  return true;
}

// Until the release event: the thread's messages are answered meanwhile,
// so that nothing that sends to the desktop's windows waits for this one.
void WaitForRelease(HANDLE release) {
  while (MsgWaitForMultipleObjects(1, &release, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageA(&message);
  }
}

int Hold() {
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, kReleaseEvent);
  if (release == nullptr) {
    std::fprintf(stderr, "desktop_keeper: cannot create its event (error %lu)\n", GetLastError());
    return kFailed;
  }
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    std::printf("holding (by the keeper that already runs)\n");
    return kHeld;
  }
  HANDLE holder = CreateMutexA(nullptr, TRUE, kHolderMutex);
  // The same window as our hosts' when they have no display: the desktop is
  // in use as theirs is, and made if there is none yet.
  HostWindow window("desktop_keeper", HostWindow::Kind::kMessageOnly, nullptr);
  if (window.handle() == nullptr) {
    std::fprintf(stderr, "desktop_keeper: %s\n", window.failure().c_str());
    return kFailed;
  }
  if (std::getenv("DISPLAY") != nullptr && !DesktopHasTheDisplay()) {
    std::fprintf(stderr, "desktop_keeper: the desktop was made without the display\n");
    return kDesktopWithoutDisplay;
  }
  std::printf("holding\n");
  std::fflush(stdout);
  WaitForRelease(release);
  CloseHandle(holder);
  CloseHandle(release);
  return kHeld;
}

int Release() {
  HANDLE release = OpenEventA(EVENT_MODIFY_STATE, FALSE, kReleaseEvent);
  if (release == nullptr)
    return kHeld;  // nobody holds the desktop
  SetEvent(release);
  CloseHandle(release);
  HANDLE holder = OpenMutexA(SYNCHRONIZE, FALSE, kHolderMutex);
  if (holder == nullptr)
    return kHeld;
  const DWORD waited = WaitForSingleObject(holder, kReleaseWaitMs);
  CloseHandle(holder);
  if (waited == WAIT_TIMEOUT) {
    std::fprintf(stderr, "desktop_keeper: the holder did not let go\n");
    return kFailed;
  }
  return kHeld;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "hold") == 0)
    return Hold();
  if (argc == 2 && std::strcmp(argv[1], "release") == 0)
    return Release();
  std::fprintf(stderr, "usage: desktop_keeper hold|release\n");
  return kUsage;
}
