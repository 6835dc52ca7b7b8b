#include "ExportData.h"

#include <math.h>
#include <stdio.h>

#include "StopMessage.h"
#include "vxafx.h"

namespace {

// The sizes of the call's buffers, as the worksheet library fills them.
constexpr int kSheetTitleSize = 100;
constexpr int kColumnTitleSize = 256;
constexpr int kCellTextSize = 256;
// "%f" of the largest double: a sign, 309 digits, the point, six decimals.
constexpr int kNumberSize = 320;
constexpr int kDecimals = 6;
// Passed unchanged on every fetch, as the import passes 1 and 32 on every
// store; what they mean is the worksheet library's business.
constexpr int kFetchOne = 1;
constexpr int kFetchZero = 0;
// An untitled column is named by this letter plus its own index, so from
// column 0 on X, Y, Z, then [, \ and ].
constexpr unsigned kFirstUntitledColumnName = 'X';

constexpr char kWrongWidth[] = "Varlomet Export only \nsupports 2 or 3 columns !";
constexpr char kNotOpened[] = "Error opening file for export : \n\"%s\"";
constexpr char kNotWritten[] = "Error writing file for export : \n\"%s\"";
constexpr char kUntitledSheet[] = "Untitled (MAIN)";

// The wait cursor belongs to the caller's application object: the writer
// switches no module state, so AfxGetApp answers the host's.
void BeginWait() {
  if (CWinApp* app = AfxGetApp())
    app->BeginWaitCursor();
}

void EndWait() {
  if (CWinApp* app = AfxGetApp())
    app->EndWaitCursor();
}

// A library that leaves its text unterminated must not make us read on
// beyond our own buffer.
void Terminate(char* buffer, int size) {
  buffer[size - 1] = '\0';
}

// Writes "%f" of the number with a point as decimal mark, whatever locale
// the host has set: the printf family takes its radix character from the
// locale, so the point is put back in its place by the shape of "%f",
// which is always [-]digits, radix, six digits, and for a finite double
// fits kNumberSize.
void WriteNumber(FILE* file, double number) {
  if (!isfinite(number)) {
    const char* sign = signbit(number) ? "-" : "";
    fprintf(file, "%s%s\t", sign, isnan(number) ? "nan" : "inf");
    return;
  }
  char formatted[kNumberSize];
  const int length = snprintf(formatted, sizeof formatted, "%f", number);
  const char* decimals = formatted + length - kDecimals;
  const char* end = formatted;
  if (*end == '-')
    ++end;
  while (*end >= '0' && *end <= '9')
    ++end;
  fprintf(file, "%.*s.%s\t", static_cast<int>(end - formatted), formatted, decimals);
}

void WriteText(FILE* file, CellValue* cell) {
  char text[kCellTextSize];
  text[0] = '\0';
  CellGetText(cell, text);
  Terminate(text, kCellTextSize);
  fprintf(file, "%s\t", text);
}

// One field of a data line, chosen by the cell's type code.
void WriteField(FILE* file, CellValue* cell) {
  unsigned char code = CellTypeCode(*cell);
  if (code == CELL_TYPE_UNRESOLVED) {
    CellResolve(cell);
    code = CellTypeCode(*cell);
  }
  if (code == CELL_TYPE_NUMBER) {
    double number = 0.0;
    CellGetNumber(cell, &number);
    WriteNumber(file, number);
  } else if (IsTextCellType(code)) {
    WriteText(file, cell);
  } else if (code == CELL_TYPE_BLANK) {
    fputs("BLANK\t", file);
  } else if (code == CELL_TYPE_MISSING) {
    fputs("MISSING\t", file);
  } else {
    fputs("UNDEF\t", file);
  }
}

void WriteTitleLines(FILE* file, SheetHandle sheet, int firstColumn, int lastColumn) {
  char title[kSheetTitleSize] = "";
  SheetGetTitle(sheet, title, kSheetTitleSize);
  Terminate(title, kSheetTitleSize);
  fprintf(file, "\"%s\"\n", title[0] ? title : kUntitledSheet);

  for (int column = firstColumn;; ++column) {
    char columnTitle[kColumnTitleSize] = "";
    SheetGetColumnTitle(sheet, column, columnTitle);
    Terminate(columnTitle, kColumnTitleSize);
    if (columnTitle[0]) {
      fprintf(file, "\"%s\"\n", columnTitle);
    } else {
      // Added in unsigned arithmetic, which wraps, so any index names one.
      fprintf(file, "\"Untitled (%c)\"\n",
              static_cast<unsigned char>(kFirstUntitledColumnName + static_cast<unsigned>(column)));
    }
    if (column == lastColumn)
      break;
  }
}

// Writes every row of the block; answers whether every cell was fetched. A
// row whose cell cannot be fetched ends there, and the export goes on.
bool WriteDataLines(FILE* file, SheetHandle sheet, int firstColumn, int lastColumn, int firstRow,
                    int lastRow) {
  bool allFetched = true;
  CellValue cell = {};
  for (int row = firstRow;; ++row) {
    for (int column = firstColumn;; ++column) {
      if (SheetGetCell(sheet, &cell, column, row, kFetchOne, kFetchZero) != 0) {
        allFetched = false;
        break;
      }
      WriteField(file, &cell);
      if (column == lastColumn)
        break;
    }
    fputs("\n", file);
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
  // "t" keeps the text mode with its CR LF line ends even in a process
  // whose default file mode is binary.
  FILE* file = fopen(path, "wt");
  if (file == nullptr) {
    ShowStopWithPath(kNotOpened, path);
    EndWait();
    return 1;
  }

  WriteTitleLines(file, sheet, firstColumn, lastColumn);
  const bool allFetched = WriteDataLines(file, sheet, firstColumn, lastColumn, firstRow, lastRow);
  fputs("\n", file);

  // A full disk or a vanished drive shows only here: in the stream's error
  // state, or when the last buffer is flushed on closing.
  bool writeFailed = ferror(file) != 0;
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
