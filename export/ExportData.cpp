#include "ExportData.h"

#include <stdio.h>

#include <charconv>
#include <cstdint>

#include "StopMessage.h"
#include "vxafx.h"
#include "vxformat/writer.h"

using vxformat::DataFileWriter;
using vxformat::kBlankMarker;
using vxformat::kMissingMarker;
using vxformat::kUndefinedMarker;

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
// What the file cannot give back. A title line or a data line longer than
// the reader's limit is read as several lines: a worksheet title that long
// fails the file's first-line test, a column title shifts the titles after
// it. A Ctrl-Z in a title or a text cell ends the file for the reader. The
// texts: the column or the first worksheet row, and the path; with more
// values than one, their count comes first.
constexpr char kSheetTitleNotReadBack[] =
    "The title of the worksheet, exported to \n\"%s\"\ncannot be read back exactly.";
constexpr char kColumnTitleNotReadBack[] =
    "The title of worksheet column %s, exported to \n\"%s\"\ncannot be read back exactly.";
constexpr char kOneNotReadBack[] =
    "The value in worksheet row %s, exported to \n\"%s\"\ncannot be read back exactly.";
constexpr char kManyNotReadBack[] =
    "%s values from worksheet row %s on, exported to \n\"%s\"\ncannot be read back exactly.";

// A number's decimal text, for a message.
struct Decimal {
  template <typename Number>
  explicit Decimal(Number number) {
    *std::to_chars(text, text + sizeof text - 1, number).ptr = '\0';
  }
  char text[24];
};

// The numbers of one data line: how many were written, and how many of
// those cannot come back whatever the line's length.
struct LineNumbers {
  std::uint64_t written = 0;
  std::uint64_t lost = 0;
};

// What of the block the file, read back, will not give as it was: the
// first title whose line is too long or that ends the file, and the numbers
// that are an infinity or not-a-number, stand in a data line that is too
// long, or come after the end of the file as the reader sees it.
class ReadBackLoss {
 public:
  void AddMainTitle(bool readsBack) { AddTitle(readsBack, kWorksheetTitle); }
  void AddColumnTitle(int column, bool readsBack) { AddTitle(readsBack, column); }
  void AddLine(int row, const LineNumbers& numbers, bool lineFits) {
    const std::uint64_t lost = lineFits ? numbers.lost : numbers.written;
    if (lost == 0)
      return;
    if (values_ == 0)
      firstRow_ = row;
    values_ += lost;
  }
  bool any() const { return titleLost_ || values_ != 0; }
  // One message, for what comes first in the file.
  void Show(const char* path) const;

 private:
  static constexpr int kWorksheetTitle = -1;
  void AddTitle(bool readsBack, int which) {
    if (readsBack || titleLost_)
      return;
    titleLost_ = true;
    lostTitle_ = which;
  }

  bool titleLost_ = false;
  int lostTitle_ = 0;
  std::uint64_t values_ = 0;
  int firstRow_ = 0;
};

void ReadBackLoss::Show(const char* path) const {
  if (titleLost_ && lostTitle_ == kWorksheetTitle)
    ShowStopWithPath(kSheetTitleNotReadBack, path);
  else if (titleLost_)
    ShowStopWith(kColumnTitleNotReadBack, {Decimal(lostTitle_).text, path});
  else if (values_ == 1)
    ShowStopWith(kOneNotReadBack, {Decimal(firstRow_).text, path});
  else
    ShowStopWith(kManyNotReadBack, {Decimal(values_).text, Decimal(firstRow_).text, path});
}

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
void WriteField(DataFileWriter& writer, CellValue* cell, LineNumbers& numbers) {
  unsigned char code = CellTypeCode(*cell);
  if (code == CELL_TYPE_UNRESOLVED) {
    CellResolve(cell);
    code = CellTypeCode(*cell);
  }
  if (code == CELL_TYPE_NUMBER) {
    double number = 0.0;
    CellGetNumber(cell, &number);
    ++numbers.written;
    if (!writer.NumberField(number) || writer.EndOfTextWritten())
      ++numbers.lost;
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

void WriteTitleLines(DataFileWriter& writer, SheetHandle sheet, int firstColumn, int lastColumn,
                     ReadBackLoss& loss) {
  char title[kSheetTitleSize] = "";
  SheetGetTitle(sheet, title, kSheetTitleSize);
  Terminate(title, kSheetTitleSize);
  loss.AddMainTitle(writer.MainTitleLine(title) && !writer.EndOfTextWritten());

  for (int column = firstColumn;; ++column) {
    char columnTitle[kColumnTitleSize] = "";
    SheetGetColumnTitle(sheet, column, columnTitle);
    Terminate(columnTitle, kColumnTitleSize);
    loss.AddColumnTitle(column,
                        writer.ColumnTitleLine(columnTitle, column) && !writer.EndOfTextWritten());
    if (column == lastColumn)
      break;
  }
}

// Writes every row of the block; answers whether every cell was fetched,
// and counts in `loss` the numbers that cannot come back. A row whose cell
// cannot be fetched ends there, and the export goes on.
bool WriteDataLines(DataFileWriter& writer, SheetHandle sheet, int firstColumn, int lastColumn,
                    int firstRow, int lastRow, ReadBackLoss& loss) {
  bool allFetched = true;
  CellValue cell = {};
  for (int row = firstRow;; ++row) {
    LineNumbers numbers;
    for (int column = firstColumn;; ++column) {
      if (SheetGetCell(sheet, &cell, column, row, kFetchOne, kFetchZero) != 0) {
        allFetched = false;
        break;
      }
      WriteField(writer, &cell, numbers);
      if (column == lastColumn)
        break;
    }
    loss.AddLine(row, numbers, writer.EndLine());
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
  ReadBackLoss loss;
  WriteTitleLines(writer, sheet, firstColumn, lastColumn, loss);
  const bool allFetched =
      WriteDataLines(writer, sheet, firstColumn, lastColumn, firstRow, lastRow, loss);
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
  // The file is as the format says, but it does not hold what the
  // worksheet holds: the user must hear of it, as of a failed write.
  if (loss.any()) {
    loss.Show(path);
    EndWait();
    return 1;
  }

  EndWait();
  return allFetched ? 0 : 1;
}
