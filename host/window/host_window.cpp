#include "host_window.h"

#include <utility>

#include "thread_windows.h"
#include "vxtxtio.h"

namespace {

constexpr char kWindowClass[] = "VxHostWindow";

}  // namespace

HostWindow::HostWindow(const char* caption, Kind kind, QueryHook onQuery)
    : onQuery_(std::move(onQuery)) {
  if (!RegisterProgramWindowClass(kWindowClass, &HostWindow::WindowProc))
    return;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  if (kind == Kind::kTopLevelIfPossible) {
    window_ = CreateWindowExA(0, kWindowClass, caption, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, 640, 400, nullptr, nullptr, instance, this);
    if (window_ != nullptr) {
      topLevel_ = true;
      ShowWindow(window_, SW_SHOWNORMAL);
      UpdateWindow(window_);
      return;
    }
  }
  window_ = CreateWindowExA(0, kWindowClass, caption, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            instance, this);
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
