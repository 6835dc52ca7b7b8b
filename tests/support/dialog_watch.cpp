#include "dialog_watch.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "thread_windows.h"

namespace {

constexpr char kWindowClass[] = "VxDialogWatch";
constexpr UINT kActivated = WM_APP + 1;
// A dialog is visible by the time it is activated; the few looks more
// cover a system that activates it first and shows it after.
constexpr int kMostLooks = 8;

// The one watch of the thread (the tests show their dialogs on one thread).
DialogWatch* watching = nullptr;

}  // namespace

DialogWatch::DialogWatch(std::function<void(HWND dialog)> shown) : shown_(std::move(shown)) {
  if (watching != nullptr || !RegisterProgramWindowClass(kWindowClass, &DialogWatch::WindowProc))
    return;
  window_ = CreateWindowExA(0, kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
  hook_ = SetWindowsHookExA(WH_CBT, &DialogWatch::OnCbt, nullptr, GetCurrentThreadId());
  watching = this;
}

DialogWatch::~DialogWatch() {
  if (watching != this)
    return;
  watching = nullptr;
  if (hook_ != nullptr)
    UnhookWindowsHookEx(hook_);
  if (window_ != nullptr)
    DestroyWindow(window_);
}

LRESULT CALLBACK DialogWatch::OnCbt(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && watching != nullptr && watching->window_ != nullptr)
    PostMessageA(watching->window_, kActivated, wParam, 0);
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK DialogWatch::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kActivated && watching != nullptr) {
    watching->Look(reinterpret_cast<HWND>(wParam), static_cast<int>(lParam));
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Any window may be activated; only a visible dialog of the thread counts.
void DialogWatch::Look(HWND activated, int tries) {
  const std::vector<HWND> dialogs = ThreadDialogs();
  if (std::find(dialogs.begin(), dialogs.end(), activated) != dialogs.end()) {
    shown_(activated);
    return;
  }
  if (IsWindow(activated) && !IsWindowVisible(activated) && tries + 1 < kMostLooks)
    PostMessageA(window_, kActivated, reinterpret_cast<WPARAM>(activated), tries + 1);
}
