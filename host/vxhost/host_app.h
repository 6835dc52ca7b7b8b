// vxhost's application object. The filter's message boxes and wait cursor
// reach the application of the caller's module state, so they come here:
// with the trace on they are recorded as events; otherwise a message box is
// shown, or, without a display, printed to standard error.
#ifndef VX_HOST_VXHOST_HOST_APP_H
#define VX_HOST_VXHOST_HOST_APP_H

#include "trace.h"
#include "vxafx.h"

class HostApp : public CWinApp {
 public:
  HostApp() : CWinApp("vxhost") {}

  // hostWindow owns the message boxes and, with a display, is the main
  // window that owns the dialogs; display says whether they can be shown
  // at all.
  void Attach(Trace* trace, HWND hostWindow, bool display);

  int DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt) override;
  void DoWaitCursor(int nCode) override;
  void WinHelp(DWORD_PTR dwData, UINT nCmd) override;
  // The filter is about to show its range dialog: without a display it
  // cannot, and the person at the console is told so, once.
  void EnableModeless(BOOL bEnable) override;

 private:
  Trace::Mode Mode() const { return trace_ != nullptr ? trace_->mode() : Trace::Mode::kShow; }

  CWnd mainWindow_;
  Trace* trace_ = nullptr;
  HWND hostWindow_ = nullptr;
  bool display_ = false;
  bool toldNoDisplay_ = false;
};

#endif  // VX_HOST_VXHOST_HOST_APP_H
