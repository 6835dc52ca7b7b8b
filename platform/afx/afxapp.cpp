// The application object, its message box and wait cursor hooks, and the
// initialisation of a module around it.
#include "vxafx.h"

#include <stdlib.h>
#include <string.h>

CObject::~CObject() = default;

const AFX_MSGMAP CCmdTarget::messageMap = {nullptr, nullptr};

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
  return &CCmdTarget::messageMap;
}

namespace {

// Nested waits count; the cursor from before the first comes back after
// the last.
struct WaitCursor {
  int count = 0;
  HCURSOR restore = nullptr;

  void Step(int nCode) {
    count += nCode;
    if (count > 0) {
      HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
      if (nCode > 0 && count == 1)
        restore = previous;
    } else {
      count = 0;
      SetCursor(restore);
    }
  }
};

// The wait cursor of a caller whose module state has no application
// object: a host built on another class library calls on its one thread.
WaitCursor appLessWaitCursor;

void DoWaitCursor(int nCode) {
  if (CWinApp* app = AfxGetApp())
    app->DoWaitCursor(nCode);
  else
    appLessWaitCursor.Step(nCode);
}

}  // namespace

// The wait cursor is the application's: the host decides how it looks.
void CCmdTarget::BeginWaitCursor() {
  DoWaitCursor(1);
}

void CCmdTarget::EndWaitCursor() {
  DoWaitCursor(-1);
}

BEGIN_MESSAGE_MAP(CWinThread, CCmdTarget)
END_MESSAGE_MAP()

// A thread object that does not say how it starts does not start.
BOOL CWinThread::InitInstance() {
  return FALSE;
}

int CWinThread::ExitInstance() {
  return 0;
}

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCSTR lpszAppName) : m_pRegisteredState(AfxGetModuleState()) {
  m_pRegisteredState->m_pCurrentWinApp = this;
  if (lpszAppName != nullptr)
    m_pszAppName = _strdup(lpszAppName);
}

CWinApp::~CWinApp() {
  if (m_pRegisteredState->m_pCurrentWinApp == this)
    m_pRegisteredState->m_pCurrentWinApp = nullptr;
  if (m_pRegisteredState->m_lpszCurrentAppName == m_pszAppName)
    m_pRegisteredState->m_lpszCurrentAppName = nullptr;
  free(const_cast<char*>(m_pszAppName));
}

BOOL CWinApp::InitInstance() {
  return TRUE;
}

int CWinApp::ExitInstance() {
  return 0;
}

int CWinApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT /*nIDPrompt*/) {
  return MessageBoxA(AfxGetSafeOwner(nullptr), lpszPrompt, m_pszAppName, nType);
}

void CWinApp::DoWaitCursor(int nCode) {
  WaitCursor cursor{m_nWaitCursorCount, m_hcurWaitCursorRestore};
  cursor.Step(nCode);
  m_nWaitCursorCount = cursor.count;
  m_hcurWaitCursorRestore = cursor.restore;
}

// No help file of its own: an application that has help overrides this.
void CWinApp::WinHelp(DWORD_PTR /*dwData*/, UINT /*nCmd*/) {}

// Nothing modeless of its own to hold back: an application that has such
// windows overrides this.
void CWinApp::EnableModeless(BOOL /*bEnable*/) {}

// Without an application object the box still belongs to the host's
// window and says whose it is: a box without a caption is titled "Error".
int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT nIDHelp) {
  if (CWinApp* app = AfxGetApp())
    return app->DoMessageBox(lpszText, nType, nIDHelp);
  return MessageBoxA(AfxGetSafeOwner(nullptr), lpszText, AfxGetAppName(), nType);
}

namespace {

// The module's file name without folder and extension, in `name` of
// MAX_PATH characters: the name an application gets when it names none
// itself. False when the file name cannot be had.
bool ModuleBaseName(HINSTANCE module, char* name) {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(module, path, sizeof path);
  if (length == 0 || length >= sizeof path)
    return false;
  char* base = path;
  for (char* c = path; *c != '\0'; ++c) {
    if (*c == '\\' || *c == '/' || *c == ':')
      base = c + 1;
  }
  if (char* dot = strrchr(base, '.'))
    *dot = '\0';
  lstrcpynA(name, base, MAX_PATH);
  return true;
}

}  // namespace

LPCSTR AfxGetAppName() {
  if (LPCSTR name = AfxGetModuleState()->m_lpszCurrentAppName)
    return name;
  // The executable's, settled once for the life of the process.
  static char processName[MAX_PATH];
  static const bool settled = ModuleBaseName(nullptr, processName);
  return settled ? processName : nullptr;
}

BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE /*hPrevInstance*/, LPSTR lpCmdLine, int nCmdShow) {
  if (hInstance == nullptr)
    return FALSE;
  AFX_MODULE_STATE* state = AfxGetModuleState();
  state->m_hCurrentInstanceHandle = hInstance;
  state->m_hCurrentResourceHandle = hInstance;
  CWinApp* app = state->m_pCurrentWinApp;
  if (app == nullptr)
    return TRUE;
  app->m_hInstance = hInstance;
  app->m_lpCmdLine = lpCmdLine;
  app->m_nCmdShow = nCmdShow;
  char name[MAX_PATH];
  if (app->m_pszAppName == nullptr && ModuleBaseName(hInstance, name))
    app->m_pszAppName = _strdup(name);
  state->m_lpszCurrentAppName = app->m_pszAppName;
  return app->m_pszAppName != nullptr;
}

// Nothing that AfxWinInit sets up needs undoing: the dialogs use the
// system's dialog class and register no class of their own.
void AfxWinTerm() {}

// The runtime has no resources of its own to link into a module's state.
void AfxCoreInitModule() {}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}
