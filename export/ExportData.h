// The export writer behind _ExportData: writes a block of two or three
// worksheet columns, with the worksheet's title and the columns' titles, as
// a Varlomet data file.
#ifndef VX_EXPORT_EXPORTDATA_H
#define VX_EXPORT_EXPORTDATA_H

#include <windows.h>

#include "vxsheet.h"

// The corners may come in any order. Returns 0 when the whole block was
// written and every cell of it fetched, 1 otherwise.
SHORT ExportBlock(DWORD hostValue1, DWORD hostValue2, HWND hostWindow, SheetHandle sheet,
                  int column1, int row1, int column2, int row2, LPCSTR path);

#endif  // VX_EXPORT_EXPORTDATA_H
