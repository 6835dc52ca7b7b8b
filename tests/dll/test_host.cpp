/*
 * Sets up the runtime before main and implements the recording host. Calls and queries are
 * appended to public vectors that the tests read, each with the resource handle current at that
 * moment where it matters.
 */
#include "test_host.h"

#include <fstream>

#include "vxtxtio.h"

namespace {

// Must stay above hostStartup: objects in one source file are constructed in order of definition,
// and the start-up needs the application object.
TestApp testApp;

// As a host does at start-up, once its application object exists.
struct HostStartup {
  HostStartup() {
    static char commandLine[] = "";
    AfxWinInit(GetModuleHandleA(nullptr), nullptr, commandLine, SW_HIDE);
  }
} hostStartup;

constexpr char kWindowClass[] = "VxDllTestHost";

}  // namespace

TestApp& TheTestApp() {
  return testApp;
}

int TestApp::DoMessageBox(LPCSTR prompt, UINT type, UINT help) {
  messages.push_back({prompt, type, help, AfxGetResourceHandle()});
  // Answers at once without showing a box, so no test waits for a person.
  return IDOK;
}

void TestApp::DoWaitCursor(int code) {
  waitCursor.push_back(code);
}

void TestApp::Clear() {
  messages.clear();
  waitCursor.clear();
}

HostWindow::HostWindow() {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = Procedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassA(&windowClass);  // fails harmlessly once it is registered
  window_ = CreateWindowExA(0, kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            GetModuleHandleA(nullptr), this);
}

HostWindow::~HostWindow() {
  DestroyWindow(window_);
}

LRESULT CALLBACK HostWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The constructor passes `this` to CreateWindowExA, and it arrives here. Until it is stored,
  // host is null and messages go to the default procedure.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* host = reinterpret_cast<HostWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (message == WM_HOSTQUERY && host != nullptr) {
    host->queries.push_back(wParam);
    host->resourceHandles.push_back(AfxGetResourceHandle());
    // Other queries are recorded too, but get 0.
    return wParam == HOSTQUERY_CURRENT_SHEET ? kSheet : 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

TempFile::TempFile(const std::string& content) {
  char folder[MAX_PATH];
  char path[MAX_PATH];
  GetTempPathA(sizeof folder, folder);
  // With 0 as its number, the call picks an unused name and creates the file, which the stream
  // then overwrites.
  GetTempFileNameA(folder, "vxd", 0, path);
  path_ = path;
  // The temporary stream closes at the end of this statement, so the object itself does not hold
  // the file open.
  std::ofstream(path_, std::ios::binary) << content;
}

TempFile::~TempFile() {
  Delete();
}

bool TempFile::Delete() {
  // A failed deletion can be tried again, at the latest by the destructor; after a success the
  // file is not touched again.
  if (!deleted_)
    deleted_ = DeleteFileA(path_.c_str()) != 0;
  return deleted_;
}
