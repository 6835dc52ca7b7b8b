// The two entry points that do the work, as the export table names them:
// each hands its call to its library with the arguments that it reads.
#define VXTXTIO_BUILD
#include "vxtxtio.h"

#include "ExportData.h"
#include "FilterApp.h"
#include "ImportData.h"

// The import's dialog template is found through this module's own instance
// handle, taken from our application object: AfxGetApp would answer the
// caller's.
LONG WINAPI _ImportData(DWORD, DWORD, HWND hostWindow, int startColumn, int startRow, LPCSTR path,
                        DWORD, int silent, DWORD) {
  return ImportFile(theApp.m_hInstance, hostWindow, startColumn, startRow, path, silent != 0);
}

SHORT WINAPI _ExportData(DWORD hostValue1, DWORD hostValue2, HWND hostWindow, SheetHandle sheet,
                         int column1, int row1, int column2, int row2, LPCSTR path, DWORD, DWORD,
                         DWORD, DWORD) {
  return ExportBlock(hostValue1, hostValue2, hostWindow, sheet, column1, row1, column2, row2, path);
}
