// The five functions that vx~txtio.dll exports to the host, by name and by
// ordinal (2 to 6), all stdcall with undecorated names.
#ifndef VX_INCLUDE_VXTXTIO_H
#define VX_INCLUDE_VXTXTIO_H

#include <windows.h>

#include "vxsheet.h"

// Result codes of _ImportData.
#define FLT_E_BADFILE ((LONG)0x88000002)
#define FLT_E_NODATA ((LONG)0x88000004)

// The host window's private query; wParam 120 answers the current worksheet.
#define WM_HOSTQUERY (WM_USER + 0x900)
#define HOSTQUERY_CURRENT_SHEET 120
#define HOSTQUERY_SECOND 39

// Inside the filter the export table is frame/vx~txtio.def alone: a
// dllexport here would add a second, decorated name for each function.
#ifdef VXTXTIO_BUILD
#define VXTXTIO_API extern "C"
#else
#define VXTXTIO_API extern "C" __declspec(dllimport)
#endif

// The names are the host's: a leading underscore and a capital.
VXTXTIO_API LONG WINAPI _IsImportableData(DWORD unused);
VXTXTIO_API LONG WINAPI _ImportData(DWORD unused1, DWORD unused2, HWND hostWindow, int startColumn,
                                    int startRow, LPCSTR path, DWORD unused7, int silent,
                                    DWORD unused9);
VXTXTIO_API LONG WINAPI _IsImportablePage(DWORD unused);
VXTXTIO_API LONG WINAPI _ImportPage(DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD);
VXTXTIO_API SHORT WINAPI _ExportData(DWORD hostValue1, DWORD hostValue2, HWND hostWindow,
                                     SheetHandle sheet, int column1, int row1, int column2,
                                     int row2, LPCSTR path, DWORD, DWORD, DWORD, DWORD);

// Entry point types for a host that binds them with GetProcAddress.
typedef LONG(WINAPI* IsImportableDataProc)(DWORD);
typedef LONG(WINAPI* ImportDataProc)(DWORD, DWORD, HWND, int, int, LPCSTR, DWORD, int, DWORD);
typedef LONG(WINAPI* IsImportablePageProc)(DWORD);
typedef LONG(WINAPI* ImportPageProc)(DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD);
typedef SHORT(WINAPI* ExportDataProc)(DWORD, DWORD, HWND, SheetHandle, int, int, int, int, LPCSTR,
                                      DWORD, DWORD, DWORD, DWORD);

#endif  // VX_INCLUDE_VXTXTIO_H
