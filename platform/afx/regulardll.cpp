// The start-up of a regular DLL on vxafx.dll, linked into each such DLL:
// the DLL's own module state and extension record, the raw hook that runs
// before the C runtime starts, and DllMain.
//
// mingw-w64's DLL start-up has no raw hook of its own, so the DLL's entry
// point is AfxRegularDllEntry (set by the library's link options), which
// wraps the C runtime's DllMainCRTStartup with the raw hook: the hook runs
// before the static objects are constructed and after they are destroyed.
#include "vxafx.h"

#include <new>

namespace {

// Constructed before any other static object of the DLL (its application
// object above all) and so destroyed after all of them.
_AFX_DLL_MODULE_STATE afxModuleState __attribute__((init_priority(101)));
AFX_EXTENSION_MODULE extensionModule;

// The module state that was current before a load or unload switched to
// our own, made current again when the step is over. Kept by the DLL
// rather than in the shared thread state so that a DLL loaded from inside
// our own start-up cannot overwrite it.
AFX_MODULE_STATE* callerState;

// Set once DllMain's attach completed, so that the detach that the C runtime
// sends after a refused attach undoes nothing that was not done.
bool attached;

constexpr SIZE_T kLoadMemoryProbe = 0x2000;

BOOL RawAttach() {
  // A process this short of memory cannot run us; refuse the load early.
  HLOCAL probe = LocalAlloc(LMEM_FIXED, kLoadMemoryProbe);
  if (probe == nullptr)
    return FALSE;
  LocalFree(probe);
  callerState = AfxSetModuleState(&afxModuleState);
  // Without our state current the application object would register in
  // the caller's.
  return AfxGetModuleState() == &afxModuleState;
}

void RawDetach() {
  AfxSetModuleState(callerState);
}

void RefuseAttach() {
  AfxWinTerm();
}

BOOL AttachProcess(HINSTANCE instance) {
  static char emptyCommandLine[] = "";
  AfxCoreInitModule();
  if (!AfxWinInit(instance, nullptr, emptyCommandLine, 0)) {
    RefuseAttach();
    return FALSE;
  }
  CWinApp* app = afxModuleState.m_pCurrentWinApp;
  if (app != nullptr && !app->InitInstance()) {
    app->ExitInstance();
    RefuseAttach();
    return FALSE;
  }
  AfxInitExtensionModule(extensionModule, instance);
  if (new (std::nothrow) CDynLinkLibrary(extensionModule, FALSE) == nullptr) {
    if (app != nullptr)
      app->ExitInstance();
    AfxTermExtensionModule(extensionModule, TRUE);
    RefuseAttach();
    return FALSE;
  }
  attached = true;
  return TRUE;
}

// Our state stays current through the static destructors; the raw hook
// makes the caller's current again after them.
void DetachProcess() {
  callerState = AfxSetModuleState(&afxModuleState);
  if (CWinApp* app = afxModuleState.m_pCurrentWinApp)
    app->ExitInstance();
  AfxLockTempMaps();
  AfxUnlockTempMaps(-1);
  AfxWinTerm();
  AfxTermExtensionModule(extensionModule, TRUE);
  attached = false;
}

void DetachThread(HINSTANCE instance) {
  AFX_MAINTAIN_STATE ownState(&afxModuleState);
  AfxLockTempMaps();
  AfxUnlockTempMaps(-1);
  AfxTermThread(instance);
}

}  // namespace

AFX_MODULE_STATE* AfxGetStaticModuleState() {
  return &afxModuleState;
}

LRESULT CALLBACK AfxWndProcDllStatic(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  AFX_MAINTAIN_STATE ownState(&afxModuleState);
  return AfxWndProc(hWnd, nMsg, wParam, lParam);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH: {
      const BOOL loaded = AttachProcess(instance);
      AfxSetModuleState(callerState);
      return loaded;
    }
    case DLL_PROCESS_DETACH:
      if (attached)
        DetachProcess();
      break;
    case DLL_THREAD_DETACH:
      if (attached)
        DetachThread(instance);
      break;
  }
  return TRUE;
}

extern "C" BOOL WINAPI DllMainCRTStartup(HANDLE, DWORD, LPVOID);

// The statically linked C++ runtime allocates an emergency pool for
// exceptions when the DLL starts and never gives it back; a host that
// loads and unloads the DLL again and again would lose it every time.
namespace __gnu_cxx {
void __freeres();
}

extern "C" BOOL WINAPI AfxRegularDllEntry(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH && !RawAttach())
    return FALSE;
  const BOOL result = DllMainCRTStartup(instance, reason, reserved);
  if (reason == DLL_PROCESS_DETACH || (reason == DLL_PROCESS_ATTACH && !result)) {
    __gnu_cxx::__freeres();
    RawDetach();
  }
  return result;
}
