// The extension-module record and the list of resource modules that each
// module state keeps (CDynLinkLibrary).
#include "vxafx.h"

// Records a module's handles and ends it by deleting its list entries, which link themselves into
// a module state when constructed and out when destroyed.
BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule) {
  state.hModule = hModule;
  state.hResource = hModule;
  state.bInitialized = TRUE;
  return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll) {
  AFX_MODULE_STATE* owner = AfxGetModuleState();
  CDynLinkLibrary* library = owner->m_libraryList;
  while (library != nullptr) {
    // Read first, because the delete frees the object that holds it.
    CDynLinkLibrary* next = library->m_pNextDLL;
    if (bAll || library->m_hModule == state.hModule)
      delete library;
    library = next;
  }
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem)
    : m_hModule(state.hModule),
      m_hResource(state.hResource),
      m_bSystem(bSystem),
      m_pOwnerState(AfxGetModuleState()) {
  m_pNextDLL = m_pOwnerState->m_libraryList;
  m_pOwnerState->m_libraryList = this;
}

CDynLinkLibrary::~CDynLinkLibrary() {
  // Walks the links, not the objects, so the head needs no special case; starts from the recorded
  // state, since another may be current by now.
  CDynLinkLibrary** link = &m_pOwnerState->m_libraryList;
  while (*link != nullptr && *link != this)
    link = &(*link)->m_pNextDLL;
  if (*link == this)
    *link = m_pNextDLL;
}
