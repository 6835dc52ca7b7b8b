// The progress library's window under a display (Xvfb in scripts/test),
// called in-process through the ordinals the filter binds, on a clock the
// test steps: it shows the first update at once and later the latest one at
// most once an interval, and a press of Stop or of the close box, handled
// when the window is next shown, is answered by every update from then on.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "display.h"
#include "vxprgrsctl.h"

namespace {

const auto* const kDisplay = testing::AddGlobalTestEnvironment(new NeedsDisplay);

constexpr DWORD kInterval = VXPROGRESS_SHOW_INTERVAL_MS;
constexpr int kStopButtonId = 100;

// The windows' clock while a case runs.
DWORD testNow = 0;
DWORD TestClock() {
  return testNow;
}

class ProgressWindow : public testing::Test {
 protected:
  void SetUp() override {
    VxProgressReset();
    testNow = 5000;
    VxProgressSetClock(&TestClock);
    VxProgressSetEventSink(&ProgressWindow::OnEvent, this);
    Open();
    if (window_ == nullptr)
      GTEST_SKIP() << "no window could be made on this display";
  }
  void TearDown() override {
    Close();
    VxProgressSetEventSink(nullptr, nullptr);
    VxProgressReset();
  }

  void Open() {
    window_ = nullptr;
    progress_ = ProgressOpen(nullptr, "progress", PROGRESS_STYLE, &word_);
    ASSERT_NE(progress_, nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void Close() {
    if (progress_ != nullptr)
      ProgressClose(progress_);
    progress_ = nullptr;
  }

  // An update after the clock has moved on by `ms`.
  int UpdateAfter(DWORD ms, int percent, const char* text) {
    testNow += ms;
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
    auto* self = static_cast<ProgressWindow*>(context);
    if (event->call == VXPROGRESS_OPEN)
      self->window_ = event->window;
    if (event->call == VXPROGRESS_UPDATE && event->shown != 0)
      ++self->shown_;
  }

  DWORD word_ = 0;
  ProgressHandle progress_ = nullptr;
  HWND window_ = nullptr;
  int shown_ = 0;  // updates the window showed
};

TEST_F(ProgressWindow, ShowsTheFirstUpdateAndLaterTheLatest) {
  EXPECT_EQ(ProgressUpdate(progress_, 1, 100, "Row 49, Column 1", 0), 0);
  EXPECT_EQ(ShownText(), "Row 49, Column 1");
  EXPECT_EQ(ShownPercent(), 1);
  for (int row = 50; row < 500; ++row)
    EXPECT_EQ(UpdateAfter(0, row / 10, "between"), 0);
  EXPECT_EQ(ShownText(), "Row 49, Column 1");
  EXPECT_EQ(UpdateAfter(kInterval, 57, "Row 999, Column 0"), 0);
  EXPECT_EQ(ShownText(), "Row 999, Column 0");
  EXPECT_EQ(ShownPercent(), 57);
}

// Thousands of updates a second cost one repaint an interval, however the
// clock moves between them, and over the tick count's wrap too.
TEST_F(ProgressWindow, ShowsAnUpdateOnceAnIntervalAtMost) {
  const struct {
    const char* how;
    DWORD start;  // the clock at the first update
    DWORD step;   // the clock's move before each later update
    int updates;
    int shown;
  } cases[] = {
      {"no time passing", 5000, 0, 1000, 1},
      {"a millisecond an update", 5000, 1, 300, 10},
      {"just short of the interval", 5000, kInterval - 1, 4, 2},
      {"the interval exactly", 5000, kInterval, 5, 5},
      {"across the wrap", 0xFFFFFFFFu - 40, 1, 100, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    Close();
    testNow = c.start;
    Open();
    shown_ = 0;
    ASSERT_EQ(ProgressUpdate(progress_, 0, 100, "first", 0), 0);
    for (int i = 1; i < c.updates; ++i)
      ASSERT_EQ(UpdateAfter(c.step, i % 100, "later"), 0);
    EXPECT_EQ(shown_, c.shown);
  }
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
    // Heard once the window next shows an update.
    EXPECT_EQ(UpdateAfter(kInterval - 1, 15, "Row 1, Column 0"), 0);
    EXPECT_NE(UpdateAfter(1, 20, "Row 2, Column 0"), 0);
    // Within the interval nothing is shown, and the stop still stands.
    for (int i = 0; i < 1000; ++i)
      ASSERT_NE(UpdateAfter(0, 20, "Row 3, Column 0"), 0) << "update " << i;
    EXPECT_NE(UpdateAfter(kInterval, 30, "Row 4, Column 0"), 0);
  }
}

}  // namespace
