// The control interface of our vx~sheet.dll, exported by name (cdecl) beside
// the ordinal-only worksheet functions of vxsheet.h. vxhost and the tests use
// it to create and load worksheets, to watch every worksheet call in the
// order it happens, to make chosen calls fail, and to read a worksheet back.
#ifndef VX_HOST_VXSHEET_VXSHEETCTL_H
#define VX_HOST_VXSHEET_VXSHEETCTL_H

#include "vxsheet.h"

#ifdef VXSHEET_BUILD
#define VXSHEETCTL_API extern "C" __declspec(dllexport)
#else
#define VXSHEETCTL_API extern "C" __declspec(dllimport)
#endif

// Longest text that CellGetText and SheetGetColumnTitle leave, terminator
// included; longer texts are cut.
#define VXSHEET_TEXT_CAPACITY 256

enum VxSheetCall {
  VXSHEET_SET_TITLE = 1,
  VXSHEET_SET_COLUMN_TITLE,
  VXSHEET_SET_NUMBER,
  VXSHEET_PUT_CELL,
  VXSHEET_GET_TITLE,
  VXSHEET_GET_COLUMN_TITLE,
  VXSHEET_GET_CELL,
  VXSHEET_RESOLVE,
  VXSHEET_GET_NUMBER,
  VXSHEET_GET_TEXT,
};

// One call of the worksheet functions, reported after it has run. Fields
// that a call does not have are zero.
struct VxSheetEvent {
  VxSheetCall call;
  SheetHandle sheet;
  int column;
  int row;
  // 0 when the call did what was asked (a put that stored, a fetch that
  // fetched), nonzero when it did not.
  int failed;
  // The record stored or fetched, or the one set or read.
  CellValue cell;
  // The title or text the call took or gave, for the title and text calls.
  const char* text;
};

typedef void (*VxSheetEventSink)(const VxSheetEvent* event, void* context);

// A new empty worksheet; its handle is never 0.
VXSHEETCTL_API SheetHandle VxSheetCreate(void);
VXSHEETCTL_API void VxSheetDestroy(SheetHandle sheet);

// Fills a worksheet from a worksheet file (one statement per line: title,
// column-title, number, text, code, resolve, fail). Returns 0, or nonzero
// with a message naming the file and line in `error` (cut to its capacity).
// A file that does not load leaves the worksheet as it was.
VXSHEETCTL_API int VxSheetLoadFile(SheetHandle sheet, const char* path, char* error,
                                   int errorCapacity);

// Every worksheet call is reported to the sink, in order; null stops it.
VXSHEETCTL_API void VxSheetSetEventSink(VxSheetEventSink sink, void* context);

// Forgets the planned put failures and counts SheetPutCell calls from 1
// again.
VXSHEETCTL_API void VxSheetResetCalls(void);
// The n-th SheetPutCell call (from 1, since the last reset) fails.
VXSHEETCTL_API void VxSheetFailPut(int n);

// Reading back, without reporting to the sink. The texts stay valid until
// the worksheet changes.
//
// The title, or null when none was set.
VXSHEETCTL_API const char* VxSheetTitle(SheetHandle sheet);
// The columns that have a title (empty titles included), by increasing
// column: the index-th one's title, with its column in *column; null past
// the last.
VXSHEETCTL_API const char* VxSheetColumnTitleAt(SheetHandle sheet, int index, int* column);

// The smallest block that holds every stored cell; 0 when none is stored.
struct VxSheetExtent {
  int firstColumn;
  int lastColumn;
  int firstRow;
  int lastRow;
};
VXSHEETCTL_API int VxSheetGetExtent(SheetHandle sheet, VxSheetExtent* extent);
// 1 and the cell when one is stored there; 0 and a blank cell when not.
VXSHEETCTL_API int VxSheetPeekCell(SheetHandle sheet, int column, int row, CellValue* cell);
// The text of a text cell (empty for every other cell).
VXSHEETCTL_API const char* VxSheetCellText(const CellValue* cell);

#endif  // VX_HOST_VXSHEET_VXSHEETCTL_H
