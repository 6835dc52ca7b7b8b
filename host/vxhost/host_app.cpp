/*
 * Turns the application's message boxes, wait cursor and help calls into trace events; in show
 * mode boxes appear on screen, or on the console without a display.
 */
#include "host_app.h"

#include <cstdio>
#include <string>

#include "console.h"

void HostApp::Attach(Trace* trace, HWND hostWindow, bool display) {
  trace_ = trace;
  hostWindow_ = hostWindow;
  display_ = display;
  mainWindow_.m_hWnd = display ? hostWindow : nullptr;
  m_pMainWnd = display ? &mainWindow_ : nullptr;
}

// Outside show mode the answer is IDOK whatever buttons nType asks for.
int HostApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT /*nIDPrompt*/) {
  if (Mode() != Trace::Mode::kShow) {
    trace_->Event("message " + TraceText(lpszPrompt));
    return IDOK;
  }
  // Buffered output must be out before the box blocks.
  std::fflush(stdout);
  if (display_) {
    int answer = MessageBoxA(hostWindow_, lpszPrompt, m_pszAppName, nType);
    // MessageBoxA returns 0 when it fails, which leads to the console.
    if (answer > 0)
      return answer;
  }
  // No box can be shown: the text still reaches the person at the console.
  TellOfMessage(lpszPrompt);
  return IDOK;
}

void HostApp::DoWaitCursor(int nCode) {
  // A code of 0 only restores the cursor and leaves no event.
  if (trace_ != nullptr && nCode != 0)
    trace_->Event(nCode > 0 ? "wait-begin" : "wait-end");
  CWinApp::DoWaitCursor(nCode);
}

void HostApp::WinHelp(DWORD_PTR dwData, UINT nCmd) {
  if (trace_ != nullptr)
    trace_->Event("help " + std::to_string(static_cast<unsigned long>(dwData)));
  CWinApp::WinHelp(dwData, nCmd);
}

void HostApp::EnableModeless(BOOL bEnable) {
  if (bEnable || display_ || toldNoDisplay_)
    return;
  toldNoDisplay_ = true;
  TellOfNoDisplay("the range dialog needs a display; without one, import with --silent");
}
