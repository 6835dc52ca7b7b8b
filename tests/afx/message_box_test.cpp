// The runtime's own message box, through an application object that does
// not override it (vxhost's does, so no other test runs it): the box is
// owned by the thread's active window, so that it stays in front of that
// window and keeps it from input while it is up, and it bears the
// application's name.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <thread>

#include "display.h"
#include "vxafx.h"

namespace {

// Message boxes are windows: every case needs the display.
const auto* const kDisplay = testing::AddGlobalTestEnvironment(new NeedsDisplay);

// A plain application object, set up as a host sets up its own.
CWinApp plainApp("Plain application");
struct Startup {
  Startup() {
    static char commandLine[] = "";
    AfxWinInit(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWNORMAL);
  }
} startup;

// What a watcher found of the message box that the thread under test
// showed, before it pressed the box's OK.
struct FoundBox {
  HWND box = nullptr;
  HWND owner = nullptr;
  std::string caption;
};

BOOL CALLBACK NoteVisibleDialog(HWND window, LPARAM context) {
  char windowClass[16] = "";
  GetClassNameA(window, windowClass, sizeof windowClass);
  if (std::string(windowClass) != "#32770" || !IsWindowVisible(window))
    return TRUE;
  reinterpret_cast<FoundBox*>(context)->box = window;
  return FALSE;
}

// Looks among the windows of `thread` for a dialog (a message box), notes
// it and closes it with OK. A box that never appears fails the case; one
// that the watcher could not close would leave the case waiting, which
// ctest's timeout ends.
void WatchForBox(DWORD thread, FoundBox& found) {
  for (int tries = 0; tries < 1000 && found.box == nullptr; ++tries) {
    EnumThreadWindows(thread, NoteVisibleDialog, reinterpret_cast<LPARAM>(&found));
    if (found.box == nullptr)
      Sleep(10);
  }
  if (found.box != nullptr) {
    found.owner = GetWindow(found.box, GW_OWNER);
    char caption[128] = "";
    GetWindowTextA(found.box, caption, sizeof caption);
    found.caption = caption;
    PostMessageA(found.box, WM_COMMAND, IDOK, 0);
  }
}

TEST(RuntimeMessageBox, IsOwnedByTheActiveWindowAndNamedAfterTheApplication) {
  HWND window = CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300,
                                200, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  SetActiveWindow(window);
  ASSERT_EQ(GetActiveWindow(), window) << "the window could not be made active";

  FoundBox found;
  std::thread watcher(WatchForBox, GetCurrentThreadId(), std::ref(found));
  const int answer = AfxMessageBox("A stop message", MB_ICONSTOP, 0);
  watcher.join();
  DestroyWindow(window);

  ASSERT_NE(found.box, nullptr) << "no message box appeared";
  EXPECT_EQ(found.owner, window);
  EXPECT_EQ(found.caption, "Plain application");
  EXPECT_EQ(answer, IDOK);
}

}  // namespace
