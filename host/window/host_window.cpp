#include "host_window.h"

#include <utility>

#include "thread_windows.h"
#include "vxtxtio.h"

namespace {

constexpr char kWindowClass[] = "VxHostWindow";

// Wine closes a desktop a moment after the last process with a window on it
// has ended, and makes a new one for the next process that asks. A thread
// that looked at the desktop while it was being closed goes on seeing the
// old one, and every window it creates fails, the message-only ones too:
// CreateWindowEx gives NULL, mostly without an error code, however often it
// is called. Setting the thread's own desktop again makes it look anew.
// The thread has no window yet, as the call requires; on Windows it changes
// nothing.
void LookAtTheDesktopAnew() {
  SetThreadDesktop(GetThreadDesktop(GetCurrentThreadId()));
}

}  // namespace

// How a window is made, and how often it is tried. Without a display a
// top-level window fails at once each time, so its second try costs
// nothing; a message-only window is the last resort, and its tries span
// more than the moment wine takes to make a closed desktop anew.
struct HostWindow::Shape {
  DWORD style;
  int x, y, width, height;
  HWND parent;
  int tries;
  DWORD pauseMs;
};

HostWindow::HostWindow(const char* caption, Kind kind, QueryHook onQuery)
    : onQuery_(std::move(onQuery)) {
  if (!RegisterProgramWindowClass(kWindowClass, &HostWindow::WindowProc)) {
    failure_ = "RegisterClass failed (error " + std::to_string(GetLastError()) + ")";
    return;
  }
  if (kind == Kind::kTopLevelIfPossible) {
    const Shape topLevel{
        WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 640, 400, nullptr, 2, 0};
    window_ = Create(caption, topLevel);
    if (window_ != nullptr) {
      topLevel_ = true;
      ShowWindow(window_, SW_SHOWNORMAL);
      UpdateWindow(window_);
      return;
    }
  }
  const Shape messageOnly{0, 0, 0, 0, 0, HWND_MESSAGE, 5, 200};
  window_ = Create(caption, messageOnly);
}

HWND HostWindow::Create(const char* caption, const Shape& shape) {
  DWORD error = 0;
  for (int attempt = 1; attempt <= shape.tries; ++attempt) {
    if (attempt > 1) {
      LookAtTheDesktopAnew();
      Sleep(shape.pauseMs);
    }
    SetLastError(0);
    HWND window =
        CreateWindowExA(0, kWindowClass, caption, shape.style, shape.x, shape.y, shape.width,
                        shape.height, shape.parent, nullptr, GetModuleHandleA(nullptr), this);
    if (window != nullptr) {
      failure_.clear();
      return window;
    }
    error = GetLastError();
  }
  failure_ = "CreateWindowEx failed " + std::to_string(shape.tries) + " times (last error " +
             std::to_string(error) + ")";
  return nullptr;
}

HostWindow::~HostWindow() {
  if (window_ != nullptr)
    DestroyWindow(window_);
}

LRESULT CALLBACK HostWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* host = reinterpret_cast<HostWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (message == WM_HOSTQUERY && host != nullptr)
    return host->Query(wParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT HostWindow::Query(WPARAM wParam) {
  if (onQuery_)
    onQuery_(wParam);
  if (wParam == HOSTQUERY_CURRENT_SHEET)
    return static_cast<LRESULT>(currentSheet_);
  return 0;
}
