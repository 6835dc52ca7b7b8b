// The host window: the window the filter is given. It answers the filter's
// WM_HOSTQUERY (wParam 120: the current worksheet; 39: 0). With a display it
// is a real top-level window; without one, CreateWindow of a top-level
// window fails, so it is a message-only window, which still answers.
#ifndef VX_HOST_VXHOST_HOST_WINDOW_H
#define VX_HOST_VXHOST_HOST_WINDOW_H

#include <windows.h>

#include "trace.h"
#include "vxsheet.h"

class HostWindow {
 public:
  // Null handle() when not even a message-only window could be made.
  HostWindow(Trace& trace, const char* caption);
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  HWND handle() const { return window_; }
  bool topLevel() const { return topLevel_; }

  void SetCurrentSheet(SheetHandle sheet) { currentSheet_ = sheet; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Query(WPARAM wParam);

  Trace& trace_;
  HWND window_ = nullptr;
  bool topLevel_ = false;
  SheetHandle currentSheet_ = 0;
};

#endif  // VX_HOST_VXHOST_HOST_WINDOW_H
