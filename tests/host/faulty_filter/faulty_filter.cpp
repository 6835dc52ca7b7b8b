// A filter that breaks the rules vxhost checks after every call, each as
// the name of the file it is given asks: it leaves its resource handle
// current, leaves the file open or leaves a progress open. vxhost must say
// so, or the import and export tests that rely on its checks prove nothing.
#define VXTXTIO_BUILD
#include "vxtxtio.h"

#include <cstdio>
#include <cstring>

#include "vxafx.h"
#include "vxprgrs.h"

namespace {

bool Asks(LPCSTR path, const char* fault) {
  return path != nullptr && std::strstr(path, fault) != nullptr;
}

HINSTANCE OwnInstance() {
  HMODULE own = nullptr;
  GetModuleHandleExA(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCSTR>(&OwnInstance), &own);
  return own;
}

// Never closed: the faults must still be there when vxhost looks.
std::FILE* leftOpen = nullptr;
DWORD progressWord = 0;

}  // namespace

LONG WINAPI _ImportData(DWORD, DWORD, HWND hostWindow, int, int, LPCSTR path, DWORD, int, DWORD) {
  if (Asks(path, "keep-resources"))
    AfxGetModuleState()->m_hCurrentResourceHandle = OwnInstance();
  if (Asks(path, "keep-open"))
    leftOpen = std::fopen(path, "rb");
  if (Asks(path, "keep-progress"))
    ProgressOpen(hostWindow, "progress", PROGRESS_STYLE, &progressWord);
  return 0;
}

SHORT WINAPI _ExportData(DWORD, DWORD, HWND, SheetHandle, int, int, int, int, LPCSTR path, DWORD,
                         DWORD, DWORD, DWORD) {
  if (Asks(path, "keep-open"))
    leftOpen = std::fopen(path, "w");
  return 0;
}
