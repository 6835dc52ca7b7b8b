// A worksheet library that misbehaves in one way, chosen by the worksheet
// handle: it overruns every text it is asked for (no terminator within the
// caller's buffer), or it leaves every buffer as it found it. Every block
// holds text cells, half of them behind a type-17 record.
#include "vxsheet.h"

#include <string.h>

namespace {

enum Mode : SheetHandle { kOverrun = 1, kSilent = 2 };

SheetHandle modeOfLastCell = 0;

void Fill(LPSTR buffer, size_t size, char c) {
  memset(buffer, c, size);
}

}  // namespace

VXSHEET_API int WINAPI SheetGetTitle(SheetHandle sheet, LPSTR title, int capacity) {
  if (sheet == kOverrun)
    Fill(title, capacity, 'T');
  return 0;
}

VXSHEET_API int WINAPI SheetGetColumnTitle(SheetHandle sheet, int, LPSTR title) {
  if (sheet == kOverrun)
    Fill(title, 256, 'C');
  return 0;
}

VXSHEET_API int WINAPI SheetGetCell(SheetHandle sheet, CellValue* cell, int column, int, int, int) {
  modeOfLastCell = sheet;
  cell->bytes[CELL_TYPE_CODE_INDEX] = column % 2 == 0 ? CELL_TYPE_TEXT_FIRST : CELL_TYPE_UNRESOLVED;
  return 0;
}

VXSHEET_API int WINAPI CellResolve(CellValue* cell) {
  cell->bytes[CELL_TYPE_CODE_INDEX] = CELL_TYPE_TEXT_WIDE;
  return 0;
}

VXSHEET_API void WINAPI CellGetNumber(const CellValue*, double* number) {
  *number = 0.0;
}

VXSHEET_API void WINAPI CellGetText(const CellValue*, LPSTR text) {
  if (modeOfLastCell == kOverrun)
    Fill(text, 256, 'x');
}

// The import side, which the filter binds as well; never called here.
VXSHEET_API int WINAPI SheetSetTitle(SheetHandle, LPCSTR) {
  return 0;
}
VXSHEET_API int WINAPI SheetSetColumnTitle(SheetHandle, int, LPCSTR) {
  return 0;
}
VXSHEET_API int WINAPI CellSetNumber(CellValue*, const double*) {
  return 0;
}
VXSHEET_API int WINAPI SheetPutCell(SheetHandle, const CellValue*, int, int, int, int) {
  return 1;
}
