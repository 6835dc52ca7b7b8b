#include "ExportData.h"

#include <stdio.h>

#include "StopMessage.h"
#include "vxafx.h"
#include "writer.h"

namespace {

// The sizes of the call's buffers, as the worksheet library fills them.
constexpr int kSheetTitleSize = 100;
constexpr int kColumnTitleSize = 256;
constexpr int kCellTextSize = 256;
// Passed unchanged on every fetch, as the import passes 1 and 32 on every
// store; what they mean is the worksheet library's business.
constexpr int kFetchOne = 1;
constexpr int kFetchZero = 0;

constexpr char kWrongWidth[] = "Varlomet Export only \nsupports 2 or 3 columns !";
constexpr char kNotOpened[] = "Error opening file for export : \n\"%s\"";
constexpr char kNotWritten[] = "Error writing file for export : \n\"%s\"";

// The wait cursor belongs to the caller's application object: the writer
// switches no module state, so a command target's wait cursor is the
// host's. A host whose module state holds no application object (one not
// built on our runtime) still gets it: the runtime keeps it then.
void BeginWait() {
  CCmdTarget().BeginWaitCursor();
}

void EndWait() {
  CCmdTarget().EndWaitCursor();
}

// A library that leaves its text unterminated must not make us read on
// beyond our own buffer.
void Terminate(char* buffer, int size) {
  buffer[size - 1] = '\0';
}

void WriteText(DataFileWriter& writer, CellValue* cell) {
  char text[kCellTextSize];
  text[0] = '\0';
  CellGetText(cell, text);
  Terminate(text, kCellTextSize);
  writer.TextField(text);
}

// One field of a data line, chosen by the cell's type code.
void WriteField(DataFileWriter& writer, CellValue* cell) {
  unsigned char code = CellTypeCode(*cell);
  if (code == CELL_TYPE_UNRESOLVED) {
    CellResolve(cell);
    code = CellTypeCode(*cell);
  }
  if (code == CELL_TYPE_NUMBER) {
    double number = 0.0;
    CellGetNumber(cell, &number);
    writer.NumberField(number);
  } else if (IsTextCellType(code)) {
    WriteText(writer, cell);
  } else if (code == CELL_TYPE_BLANK) {
    writer.TextField(kBlankMarker);
  } else if (code == CELL_TYPE_MISSING) {
    writer.TextField(kMissingMarker);
  } else {
    writer.TextField(kUndefinedMarker);
  }
}

void WriteTitleLines(DataFileWriter& writer, SheetHandle sheet, int firstColumn, int lastColumn) {
  char title[kSheetTitleSize] = "";
  SheetGetTitle(sheet, title, kSheetTitleSize);
  Terminate(title, kSheetTitleSize);
  writer.MainTitleLine(title);

  for (int column = firstColumn;; ++column) {
    char columnTitle[kColumnTitleSize] = "";
    SheetGetColumnTitle(sheet, column, columnTitle);
    Terminate(columnTitle, kColumnTitleSize);
    writer.ColumnTitleLine(columnTitle, column);
    if (column == lastColumn)
      break;
  }
}

// Writes every row of the block; answers whether every cell was fetched. A
// row whose cell cannot be fetched ends there, and the export goes on.
bool WriteDataLines(DataFileWriter& writer, SheetHandle sheet, int firstColumn, int lastColumn,
                    int firstRow, int lastRow) {
  bool allFetched = true;
  CellValue cell = {};
  for (int row = firstRow;; ++row) {
    for (int column = firstColumn;; ++column) {
      if (SheetGetCell(sheet, &cell, column, row, kFetchOne, kFetchZero) != 0) {
        allFetched = false;
        break;
      }
      WriteField(writer, &cell);
      if (column == lastColumn)
        break;
    }
    writer.EndLine();
    if (row == lastRow)
      break;  // also ends a block that reaches INT_MAX
  }
  return allFetched;
}

}  // namespace

SHORT ExportBlock(DWORD hostValue1, DWORD hostValue2, HWND hostWindow, SheetHandle sheet,
                  int column1, int row1, int column2, int row2, LPCSTR path) {
  const int firstColumn = column1 < column2 ? column1 : column2;
  const int lastColumn = column1 < column2 ? column2 : column1;
  const int firstRow = row1 < row2 ? row1 : row2;
  const int lastRow = row1 < row2 ? row2 : row1;

  // Unsigned, so that corners far apart cannot overflow the difference.
  const unsigned width = static_cast<unsigned>(lastColumn) - static_cast<unsigned>(firstColumn);
  if (width == 0 || width > 2) {
    ShowStop(kWrongWidth);
    return 1;
  }

  if (hostValue1 == 0 || hostValue2 == 0 || !IsWindow(hostWindow) || sheet == 0 ||
      path == nullptr || path[0] == '\0') {
    return 1;
  }

  BeginWait();
  // Binary: the writer spells every line end CR LF itself, as a text-mode
  // stream would, so no stream mode of the process can change a byte.
  FILE* file = fopen(path, "wb");
  if (file == nullptr) {
    ShowStopWithPath(kNotOpened, path);
    EndWait();
    return 1;
  }

  DataFileWriter writer(file);
  WriteTitleLines(writer, sheet, firstColumn, lastColumn);
  const bool allFetched = WriteDataLines(writer, sheet, firstColumn, lastColumn, firstRow, lastRow);
  writer.EndLine();

  // A full disk or a vanished drive shows only here: in a failed write of a
  // block, the stream's error state, or when the last buffer is flushed on
  // closing.
  bool writeFailed = !writer.Flush() || ferror(file) != 0;
  if (fclose(file) != 0)
    writeFailed = true;
  if (writeFailed) {
    ShowStopWithPath(kNotWritten, path);
    EndWait();
    return 1;
  }

  EndWait();
  return allFetched ? 0 : 1;
}
