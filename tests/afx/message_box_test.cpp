// The runtime's own message box, through an application object that does
// not override it (vxhost's does, so no other test runs it): the box is
// owned by the thread's active window, so that it stays in front of that
// window and keeps it from input while it is up, and it bears the
// application's name.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "dialog_watch.h"
#include "display.h"
#include "thread_windows.h"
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

// What the watch found of the message box before it pressed the box's OK.
struct FoundBox {
  HWND box = nullptr;
  HWND owner = nullptr;
  std::string caption;
};

TEST(RuntimeMessageBox, IsOwnedByTheActiveWindowAndNamedAfterTheApplication) {
  HWND window = CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300,
                                200, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  SetActiveWindow(window);
  ASSERT_EQ(GetActiveWindow(), window) << "the window could not be made active";

  // Heard from within the box's own modal loop; a box that is up but never
  // heard would leave the case waiting, which ctest's timeout ends.
  FoundBox found;
  DialogWatch watch([&found](HWND box) {
    if (found.box != nullptr)
      return;
    found = {box, GetWindow(box, GW_OWNER), WindowText(box)};
    PostMessageA(box, WM_COMMAND, IDOK, 0);
  });
  ASSERT_TRUE(watch.ready());
  const int answer = AfxMessageBox("A stop message", MB_ICONSTOP, 0);
  DestroyWindow(window);

  ASSERT_NE(found.box, nullptr) << "no message box appeared";
  EXPECT_EQ(found.owner, window);
  EXPECT_EQ(found.caption, "Plain application");
  EXPECT_EQ(answer, IDOK);
}

}  // namespace
