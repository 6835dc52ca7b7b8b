// Module states and the per-thread data that says which one is current.
#include "vxafx.h"

#include <new>

namespace {

// The executable's state: current on every thread that made no other one
// current. Constructed while vxafx.dll loads, so before any module that
// depends on it constructs its application object.
AFX_MODULE_STATE processModuleState(FALSE);

DWORD threadStateSlot = TLS_OUT_OF_INDEXES;

_AFX_THREAD_STATE* ExistingThreadState() {
  return static_cast<_AFX_THREAD_STATE*>(TlsGetValue(threadStateSlot));
}

void FreeThreadState() {
  delete ExistingThreadState();
  TlsSetValue(threadStateSlot, nullptr);
}

}  // namespace

AFX_MODULE_STATE::AFX_MODULE_STATE(BOOL bDLL, WNDPROC pfnAfxWndProc, DWORD dwVersion)
    : m_bDLL(bDLL), m_pfnAfxWndProc(pfnAfxWndProc), m_dwVersion(dwVersion) {}

// A library still linked here would point at a state that is gone.
AFX_MODULE_STATE::~AFX_MODULE_STATE() {
  while (m_libraryList != nullptr)
    delete m_libraryList;
}

_AFX_THREAD_STATE* AfxGetThreadState() {
  _AFX_THREAD_STATE* state = ExistingThreadState();
  if (state == nullptr) {
    state = new (std::nothrow) _AFX_THREAD_STATE;
    TlsSetValue(threadStateSlot, state);
  }
  return state;
}

AFX_MODULE_STATE* AfxGetModuleState() {
  const _AFX_THREAD_STATE* thread = ExistingThreadState();
  if (thread != nullptr && thread->m_pModuleState != nullptr)
    return thread->m_pModuleState;
  return &processModuleState;
}

AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* pNewState) {
  AFX_MODULE_STATE* previous = AfxGetModuleState();
  if (pNewState == &processModuleState)
    pNewState = nullptr;
  if (_AFX_THREAD_STATE* thread = AfxGetThreadState())
    thread->m_pModuleState = pNewState;
  return previous;
}

CWinApp* AfxGetApp() {
  return AfxGetModuleState()->m_pCurrentWinApp;
}

HINSTANCE AfxGetInstanceHandle() {
  return AfxGetModuleState()->m_hCurrentInstanceHandle;
}

HINSTANCE AfxGetResourceHandle() {
  return AfxGetModuleState()->m_hCurrentResourceHandle;
}

void AfxSetResourceHandle(HINSTANCE hInstResource) {
  AfxGetModuleState()->m_hCurrentResourceHandle = hInstResource;
}

// The runtime keeps no temporary objects yet; the lock count is kept so
// that the pairs of calls behave as their callers expect.
void AfxLockTempMaps() {
  if (_AFX_THREAD_STATE* thread = AfxGetThreadState())
    ++thread->m_nTempMapLock;
}

BOOL AfxUnlockTempMaps(BOOL /*bDeleteTemps*/) {
  _AFX_THREAD_STATE* thread = ExistingThreadState();
  if (thread == nullptr || thread->m_nTempMapLock == 0)
    return FALSE;
  return --thread->m_nTempMapLock == 0;
}

void AfxTermThread(HINSTANCE hInstTerm) {
  _AFX_THREAD_STATE* thread = ExistingThreadState();
  if (thread == nullptr)
    return;
  thread->m_nTempMapLock = 0;
  if (hInstTerm == nullptr)
    FreeThreadState();
}

// The statically linked C++ runtime's emergency pool for exceptions, which
// it allocates at load and would otherwise never give back.
namespace __gnu_cxx {
void __freeres();
}

// vxafx.dll's own entry: the slot that holds each thread's state.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      threadStateSlot = TlsAlloc();
      return threadStateSlot != TLS_OUT_OF_INDEXES;
    case DLL_THREAD_DETACH:
      FreeThreadState();
      break;
    case DLL_PROCESS_DETACH:
      FreeThreadState();
      TlsFree(threadStateSlot);
      __gnu_cxx::__freeres();
      break;
  }
  return TRUE;
}
