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

// The wait cursor is the application's: the host decides how it looks.
void CCmdTarget::BeginWaitCursor() {
  if (CWinApp* app = AfxGetApp())
    app->DoWaitCursor(1);
}

void CCmdTarget::EndWaitCursor() {
  if (CWinApp* app = AfxGetApp())
    app->DoWaitCursor(-1);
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
  return MessageBoxA(GetActiveWindow(), lpszPrompt, m_pszAppName, nType);
}

void CWinApp::DoWaitCursor(int nCode) {
  m_nWaitCursorCount += nCode;
  if (m_nWaitCursorCount > 0) {
    HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    if (nCode > 0 && m_nWaitCursorCount == 1)
      m_hcurWaitCursorRestore = previous;
  } else {
    m_nWaitCursorCount = 0;
    SetCursor(m_hcurWaitCursorRestore);
  }
}

// No help file of its own: an application that has help overrides this.
void CWinApp::WinHelp(DWORD_PTR /*dwData*/, UINT /*nCmd*/) {}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT nIDHelp) {
  if (CWinApp* app = AfxGetApp())
    return app->DoMessageBox(lpszText, nType, nIDHelp);
  return MessageBoxA(GetActiveWindow(), lpszText, nullptr, nType);
}

namespace {

// The module's file name without folder and extension: the name an
// application gets when it names none itself.
char* ModuleBaseName(HINSTANCE module) {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(module, path, sizeof path);
  if (length == 0 || length >= sizeof path)
    return nullptr;
  char* base = path;
  for (char* c = path; *c != '\0'; ++c) {
    if (*c == '\\' || *c == '/' || *c == ':')
      base = c + 1;
  }
  if (char* dot = strrchr(base, '.'))
    *dot = '\0';
  return _strdup(base);
}

}  // namespace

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
  if (app->m_pszAppName == nullptr)
    app->m_pszAppName = ModuleBaseName(hInstance);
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
