// The progress library's window under a display (Xvfb in scripts/test),
// called in-process through the ordinals the filter binds: it shows the
// latest update, and a press of Stop or of the close box, handled when the
// window is next shown, is answered by every update from then on.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "display.h"
#include "vxprgrsctl.h"

namespace {

const auto* const kDisplay = testing::AddGlobalTestEnvironment(new NeedsDisplay);

// Longer than the interval at which the window shows updates, whatever the
// granularity of the system's tick count.
constexpr DWORD kPastTheInterval = 80;
constexpr int kStopButtonId = 100;

class ProgressWindow : public testing::Test {
 protected:
  void SetUp() override {
    VxProgressReset();
    VxProgressSetEventSink(&ProgressWindow::OnEvent, this);
    Open();
    if (window_ == nullptr)
      GTEST_SKIP() << "no window could be made on this display";
  }
  void TearDown() override {
    Close();
    VxProgressSetEventSink(nullptr, nullptr);
  }

  void Open() {
    window_ = nullptr;
    progress_ = ProgressOpen(nullptr, "progress", 59, &word_);
    ASSERT_NE(progress_, nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void Close() {
    if (progress_ != nullptr)
      ProgressClose(progress_);
    progress_ = nullptr;
  }

  // An update after the interval: the window shows it and handles what
  // waits for it.
  int UpdateLater(int percent, const char* text) {
    Sleep(kPastTheInterval);
    return ProgressUpdate(progress_, percent, 100, text, 0);
  }

  std::string ShownText() const {
    char text[128] = "";
    GetWindowTextA(FindWindowExA(window_, nullptr, "STATIC", nullptr), text, sizeof text);
    return text;
  }
  LRESULT ShownPercent() const {
    return SendMessageA(FindWindowExA(window_, nullptr, PROGRESS_CLASSA, nullptr), PBM_GETPOS, 0,
                        0);
  }

  static void OnEvent(const VxProgressEvent* event, void* context) {
    if (event->call == VXPROGRESS_OPEN)
      static_cast<ProgressWindow*>(context)->window_ = event->window;
  }

  DWORD word_ = 0;
  ProgressHandle progress_ = nullptr;
  HWND window_ = nullptr;
};

TEST_F(ProgressWindow, ShowsTheFirstUpdateAndLaterTheLatest) {
  EXPECT_EQ(ProgressUpdate(progress_, 1, 100, "Row 49, Column 1", 0), 0);
  EXPECT_EQ(ShownText(), "Row 49, Column 1");
  EXPECT_EQ(ShownPercent(), 1);
  for (int row = 50; row < 500; ++row)
    EXPECT_EQ(ProgressUpdate(progress_, row / 10, 100, "between", 0), 0);
  EXPECT_EQ(UpdateLater(57, "Row 999, Column 0"), 0);
  EXPECT_EQ(ShownText(), "Row 999, Column 0");
  EXPECT_EQ(ShownPercent(), 57);
}

// An update within the interval after the one shown is not shown. The
// test holds the library to it only when the clock says that the whole
// exchange took less than the interval, so a slow machine makes it assert
// less, never fail.
TEST_F(ProgressWindow, ShowsNoUpdateWithinTheInterval) {
  constexpr DWORD kInterval = 30;
  int asserted = 0;
  for (int attempt = 0; attempt < 20; ++attempt) {
    Close();
    Open();
    const DWORD before = GetTickCount();
    ASSERT_EQ(ProgressUpdate(progress_, 1, 100, "shown", 0), 0);
    ASSERT_EQ(ProgressUpdate(progress_, 2, 100, "within the interval", 0), 0);
    if (GetTickCount() - before >= kInterval)
      continue;
    EXPECT_EQ(ShownText(), "shown");
    EXPECT_EQ(ShownPercent(), 1);
    ++asserted;
  }
  if (asserted == 0)
    GTEST_SKIP() << "every exchange took longer than the interval";
}

TEST_F(ProgressWindow, AnswersAStopOnEveryUpdateAfterIt) {
  const struct {
    const char* how;
    bool button;
    UINT message;
  } requests[] = {
      {"the Stop button", true, BM_CLICK},
      {"the close box", false, WM_CLOSE},
  };
  for (const auto& request : requests) {
    SCOPED_TRACE(request.how);
    Close();
    Open();
    ASSERT_EQ(ProgressUpdate(progress_, 10, 100, "Row 0, Column 0", 0), 0);
    const HWND target = request.button ? GetDlgItem(window_, kStopButtonId) : window_;
    ASSERT_NE(target, nullptr);
    PostMessageA(target, request.message, 0, 0);
    EXPECT_NE(UpdateLater(20, "Row 1, Column 0"), 0);
    // Within the interval nothing is shown, and the stop still stands.
    for (int i = 0; i < 1000; ++i)
      ASSERT_NE(ProgressUpdate(progress_, 20, 100, "Row 2, Column 0", 0), 0) << "update " << i;
    EXPECT_NE(UpdateLater(30, "Row 3, Column 0"), 0);
  }
}

}  // namespace
