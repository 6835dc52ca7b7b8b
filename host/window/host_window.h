// The host window: the window that a host gives the filter. It answers the
// filter's WM_HOSTQUERY (wParam 120: the current worksheet; 39: 0), after
// telling its owner of the query. vxhost and the tests that play the host
// in their own process both use it.
#ifndef VX_HOST_WINDOW_HOST_WINDOW_H
#define VX_HOST_WINDOW_HOST_WINDOW_H

#include <windows.h>

#include <functional>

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

  // Null handle() when not even a message-only window could be made.
  HostWindow(const char* caption, Kind kind, QueryHook onQuery);
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  HWND handle() const { return window_; }
  bool topLevel() const { return topLevel_; }

  void SetCurrentSheet(SheetHandle sheet) { currentSheet_ = sheet; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Query(WPARAM wParam);

  QueryHook onQuery_;
  HWND window_ = nullptr;
  bool topLevel_ = false;
  SheetHandle currentSheet_ = 0;
};

#endif  // VX_HOST_WINDOW_HOST_WINDOW_H
