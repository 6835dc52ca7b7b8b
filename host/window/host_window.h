// The host window: the window that a host gives the filter. It answers the
// filter's WM_HOSTQUERY (wParam 120: the current worksheet; 39: 0), after
// telling its owner of the query. vxhost and the tests that play the host
// in their own process both use it.
#ifndef VX_HOST_WINDOW_HOST_WINDOW_H
#define VX_HOST_WINDOW_HOST_WINDOW_H

#include <windows.h>

#include <functional>
#include <string>

#include "vxsheet.h"

class HostWindow {
 public:
  enum class Kind {
    // A real top-level window when there is a display; without one,
    // CreateWindow of a top-level window fails, so a message-only window,
    // which still answers.
    kTopLevelIfPossible,
    kMessageOnly,
  };
  // Called with the wParam of every query, before it is answered.
  using QueryHook = std::function<void(WPARAM wParam)>;

  // Null handle() when not even a message-only window could be made;
  // failure() then says why.
  HostWindow(const char* caption, Kind kind, QueryHook onQuery);
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  HWND handle() const { return window_; }
  bool topLevel() const { return topLevel_; }
  // The call that failed, how often it was tried and the system's last
  // error; empty while there is a window.
  const std::string& failure() const { return failure_; }

  void SetCurrentSheet(SheetHandle sheet) { currentSheet_ = sheet; }

 private:
  struct Shape;
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  HWND Create(const char* caption, const Shape& shape);
  LRESULT Query(WPARAM wParam);

  QueryHook onQuery_;
  HWND window_ = nullptr;
  bool topLevel_ = false;
  std::string failure_;
  SheetHandle currentSheet_ = 0;
};

#endif  // VX_HOST_WINDOW_HOST_WINDOW_H
