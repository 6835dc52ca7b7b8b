// The host asks these before it offers the filter for a task: it imports
// data into a worksheet, and it does not import pages.
#define VXTXTIO_BUILD
#include "vxtxtio.h"

LONG WINAPI _IsImportableData(DWORD) {
  return 1;
}

LONG WINAPI _IsImportablePage(DWORD) {
  return 0;
}

LONG WINAPI _ImportPage(DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD) {
  return 0;
}
