/*
 * Static initialisation builds testApp and then hostStartup, in the order they are defined, so
 * that AfxWinInit runs before main with the application object in place; from then on the
 * overrides log what they are asked for in vectors that tests read.
 */
#include "in_process_host.h"

namespace {

TestApp testApp;

// As a host does at start-up, once its application object exists.
struct HostStartup {
  HostStartup() {
    static char commandLine[] = "";
    AfxWinInit(GetModuleHandleA(nullptr), nullptr, commandLine, SW_HIDE);
  }
} hostStartup;

}  // namespace

TestApp& TheTestApp() {
  return testApp;
}

int TestApp::DoMessageBox(LPCSTR prompt, UINT type, UINT help) {
  // Answering IDOK at once keeps a test from waiting for a person.
  messages.push_back({prompt, type, help, AfxGetResourceHandle()});
  return IDOK;
}

void TestApp::DoWaitCursor(int code) {
  waitCursor.push_back(code);
}

void TestApp::Clear() {
  messages.clear();
  waitCursor.clear();
}

RecordingHostWindow::RecordingHostWindow()
    : window_("", HostWindow::Kind::kMessageOnly, [this](WPARAM wParam) {
        queries.push_back(wParam);
        resourceHandles.push_back(AfxGetResourceHandle());
      }) {
  window_.SetCurrentSheet(kSheet);
}
