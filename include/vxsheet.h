// The host's worksheet library, vx~sheet.dll, bound by ordinal (the ordinal
// stands beside each function). Every function is stdcall.
#ifndef VX_INCLUDE_VXSHEET_H
#define VX_INCLUDE_VXSHEET_H

#include <windows.h>

// Names one worksheet of the host; the filter never looks inside it.
typedef DWORD SheetHandle;

// The library's record of one cell's content. The caller owns the storage;
// the only byte the filter reads is the type code.
struct CellValue {
  unsigned char bytes[16];
};
#define CELL_TYPE_CODE_INDEX 15
#define CELL_TYPE_NUMBER 22
#define CELL_TYPE_UNRESOLVED 17
#define CELL_TYPE_BLANK 18
#define CELL_TYPE_MISSING 255
// Text cells carry one of these type codes; every other code has no text.
#define CELL_TYPE_TEXT_FIRST 1
#define CELL_TYPE_TEXT_LAST 15
#define CELL_TYPE_TEXT_WIDE 32

inline unsigned char CellTypeCode(const CellValue& cell) {
  return cell.bytes[CELL_TYPE_CODE_INDEX];
}

inline bool IsTextCellType(unsigned code) {
  return (code >= CELL_TYPE_TEXT_FIRST && code <= CELL_TYPE_TEXT_LAST) ||
         code == CELL_TYPE_TEXT_WIDE;
}

#ifdef VXSHEET_BUILD
#define VXSHEET_API extern "C" __declspec(dllexport)
#else
#define VXSHEET_API extern "C" __declspec(dllimport)
#endif

// Import side.
VXSHEET_API int WINAPI SheetSetTitle(SheetHandle sheet, LPCSTR title);                     // 142
VXSHEET_API int WINAPI SheetSetColumnTitle(SheetHandle sheet, int column, LPCSTR title);   // 67
VXSHEET_API int WINAPI CellSetNumber(CellValue* cell, const double* number);               // 56
VXSHEET_API int WINAPI SheetPutCell(SheetHandle sheet, const CellValue* cell, int column,  // 207
                                    int row, int one, int thirtyTwo);

// Export side.
VXSHEET_API int WINAPI SheetGetTitle(SheetHandle sheet, LPSTR title, int capacity);      // 88
VXSHEET_API int WINAPI SheetGetColumnTitle(SheetHandle sheet, int column, LPSTR title);  // 66
VXSHEET_API int WINAPI SheetGetCell(SheetHandle sheet, CellValue* cell, int column,      // 208
                                    int row, int one, int zero);
VXSHEET_API int WINAPI CellResolve(CellValue* cell);                           // 172
VXSHEET_API void WINAPI CellGetNumber(const CellValue* cell, double* number);  // 61
VXSHEET_API void WINAPI CellGetText(const CellValue* cell, LPSTR text);        // 62

#endif  // VX_INCLUDE_VXSHEET_H
