#include "ExportData.h"

#include <stdio.h>

#include <charconv>
#include <cstdint>
#include <string>

#include "StopMessage.h"
#include "vxformat/read_back.h"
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
// A file written whole that does not read back as the worksheet holds it:
// what comes first in the file that does not (a title, or a worksheet
// row), and how many of the block's values do not. The last text is the
// path.
constexpr char kSheetTitleNotReadBack[] =
    "The title of the worksheet, exported to \n\"%s\"\ncannot be read back exactly.";
constexpr char kColumnTitleNotReadBack[] =
    "The title of worksheet column %s, exported to \n\"%s\"\ncannot be read back exactly.";
constexpr char kSheetTitleAndValuesNotReadBack[] =
    "The title of the worksheet and %s from worksheet row %s on, exported to \n\"%s\"\n"
    "cannot be read back exactly.";
constexpr char kColumnTitleAndValuesNotReadBack[] =
    "The title of worksheet column %s and %s from worksheet row %s on, exported to \n\"%s\"\n"
    "cannot be read back exactly.";
constexpr char kOneNotReadBack[] =
    "The value in worksheet row %s, exported to \n\"%s\"\ncannot be read back exactly.";
constexpr char kManyNotReadBack[] =
    "%s from worksheet row %s on, exported to \n\"%s\"\ncannot be read back exactly.";
// Every number comes back, but not as many rows, or not as wide.
constexpr char kRowsNotReadBack[] =
    "The rows from worksheet row %s on, exported to \n\"%s\"\ncannot be read back exactly.";

// A number's decimal text, for a message.
struct Decimal {
  template <typename Number>
  explicit Decimal(Number number) {
    *std::to_chars(text, text + sizeof text - 1, number).ptr = '\0';
  }
  char text[24];
};

std::string Values(std::uint64_t count) {
  return Decimal(count).text + std::string(count == 1 ? " value" : " values");
}

// A library that leaves its text unterminated must not make us read on
// beyond our own buffer.
void Terminate(char* buffer, int size) {
  buffer[size - 1] = '\0';
}

// One call of _ExportData, from its checks to its return. Each way out is a
// method of its own that gives back what the call holds at that point.
class ExportRun {
 public:
  ExportRun(SheetHandle sheet, int column1, int row1, int column2, int row2, LPCSTR path)
      : sheet_(sheet),
        firstColumn_(column1 < column2 ? column1 : column2),
        lastColumn_(column1 < column2 ? column2 : column1),
        firstRow_(row1 < row2 ? row1 : row2),
        lastRow_(row1 < row2 ? row2 : row1),
        path_(path) {}

  SHORT Run(DWORD hostValue1, DWORD hostValue2, HWND hostWindow);

 private:
  bool WidthFits() const;
  void BeginWait();
  void EndWait();
  bool OpenFile();
  void WriteTitleLines(DataFileWriter& writer);
  void WriteDataLines(DataFileWriter& writer);
  void WriteField(DataFileWriter& writer, CellValue* cell);
  void WriteText(DataFileWriter& writer, CellValue* cell);
  void ShowNotReadBack(const vxformat::ReadBack& readBack) const;

  // The ways out that return to the host.
  SHORT WrongWidth();
  SHORT BadCall();
  SHORT NotOpened();
  SHORT NotWritten();
  SHORT NotReadBack(const vxformat::ReadBack& readBack);
  SHORT Done();

  const SheetHandle sheet_;
  const int firstColumn_;
  const int lastColumn_;
  const int firstRow_;
  const int lastRow_;
  const LPCSTR path_;

  std::FILE* file_ = nullptr;
  bool waiting_ = false;
  bool allFetched_ = true;
};

SHORT ExportRun::Run(DWORD hostValue1, DWORD hostValue2, HWND hostWindow) {
  if (!WidthFits())
    return WrongWidth();
  if (hostValue1 == 0 || hostValue2 == 0 || !IsWindow(hostWindow) || sheet_ == 0 ||
      path_ == nullptr || path_[0] == '\0') {
    return BadCall();
  }
  BeginWait();
  if (!OpenFile())
    return NotOpened();

  const int columns = lastColumn_ - firstColumn_ + 1;
  vxformat::ReadBack readBack(columns);
  {
    DataFileWriter writer(file_);
    writer.WatchWith(&readBack);
    WriteTitleLines(writer);
    WriteDataLines(writer);
    writer.ClosingLine();
    // A full disk or a vanished drive shows only here: in a failed write
    // of a block, the stream's error state, or when the file is closed.
    const bool written = writer.Close();
    file_ = nullptr;
    if (!written)
      return NotWritten();
  }
  // The file is as the format says, but it does not hold what the
  // worksheet holds: the user must hear of it, as of a failed write.
  if (!readBack.allBack())
    return NotReadBack(readBack);
  return Done();
}

// Unsigned, so that corners far apart cannot overflow the difference.
bool ExportRun::WidthFits() const {
  const unsigned width = static_cast<unsigned>(lastColumn_) - static_cast<unsigned>(firstColumn_);
  return width == 1 || width == 2;
}

// The wait cursor belongs to the caller's application object: the writer
// switches no module state, so a command target's wait cursor is the
// host's. A host whose module state holds no application object (one not
// built on our runtime) still gets it: the runtime keeps it then.
void ExportRun::BeginWait() {
  CCmdTarget().BeginWaitCursor();
  waiting_ = true;
}

void ExportRun::EndWait() {
  if (waiting_)
    CCmdTarget().EndWaitCursor();
  waiting_ = false;
}

// Binary: the writer spells every line end CR LF itself, as a text-mode
// stream would, so no stream mode of the process can change a byte.
bool ExportRun::OpenFile() {
  file_ = fopen(path_, "wb");
  return file_ != nullptr;
}

void ExportRun::WriteTitleLines(DataFileWriter& writer) {
  char title[kSheetTitleSize] = "";
  SheetGetTitle(sheet_, title, kSheetTitleSize);
  Terminate(title, kSheetTitleSize);
  writer.MainTitleLine(title);

  for (int column = firstColumn_;; ++column) {
    char columnTitle[kColumnTitleSize] = "";
    SheetGetColumnTitle(sheet_, column, columnTitle);
    Terminate(columnTitle, kColumnTitleSize);
    writer.ColumnTitleLine(columnTitle, column);
    if (column == lastColumn_)
      break;
  }
}

// Every row of the block. A row whose cell cannot be fetched ends there,
// and the export goes on.
void ExportRun::WriteDataLines(DataFileWriter& writer) {
  CellValue cell = {};
  for (int row = firstRow_;; ++row) {
    for (int column = firstColumn_;; ++column) {
      if (SheetGetCell(sheet_, &cell, column, row, kFetchOne, kFetchZero) != 0) {
        allFetched_ = false;
        break;
      }
      WriteField(writer, &cell);
      if (column == lastColumn_)
        break;
    }
    writer.EndLine();
    if (row == lastRow_)
      break;  // also ends a block that reaches INT_MAX
  }
}

void ExportRun::WriteText(DataFileWriter& writer, CellValue* cell) {
  char text[kCellTextSize];
  text[0] = '\0';
  CellGetText(cell, text);
  Terminate(text, kCellTextSize);
  writer.TextField(text);
}

// One field of a data line, chosen by the cell's type code.
void ExportRun::WriteField(DataFileWriter& writer, CellValue* cell) {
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

// One message, for what comes first in the file: a title, then the rows
// in worksheet terms.
void ExportRun::ShowNotReadBack(const vxformat::ReadBack& readBack) const {
  const int title = readBack.firstTitleNotBack();
  const std::uint64_t values = readBack.valuesNotBack();
  const Decimal row(static_cast<std::int64_t>(firstRow_) +
                    static_cast<std::int64_t>(readBack.firstRowNotBack()));
  const Decimal column(firstColumn_ + title - 1);
  const std::string valuesText = Values(values);
  if (title == 0 && values == 0)
    ShowStopWithPath(kSheetTitleNotReadBack, path_);
  else if (title == 0)
    ShowStopWith(kSheetTitleAndValuesNotReadBack, {valuesText.c_str(), row.text, path_});
  else if (title > 0 && values == 0)
    ShowStopWith(kColumnTitleNotReadBack, {column.text, path_});
  else if (title > 0)
    ShowStopWith(kColumnTitleAndValuesNotReadBack,
                 {column.text, valuesText.c_str(), row.text, path_});
  else if (values == 0)
    ShowStopWith(kRowsNotReadBack, {row.text, path_});
  else if (values == 1 && readBack.firstRowLosingValue() == readBack.firstRowNotBack())
    ShowStopWith(kOneNotReadBack, {row.text, path_});
  else
    ShowStopWith(kManyNotReadBack, {valuesText.c_str(), row.text, path_});
}

// A block not two or three columns wide: told before anything else.
SHORT ExportRun::WrongWidth() {
  ShowStop(kWrongWidth);
  return 1;
}

// Arguments no host passes: silent, nothing begun.
SHORT ExportRun::BadCall() {
  return 1;
}

SHORT ExportRun::NotOpened() {
  ShowStopWithPath(kNotOpened, path_);
  EndWait();
  return 1;
}

SHORT ExportRun::NotWritten() {
  ShowStopWithPath(kNotWritten, path_);
  EndWait();
  return 1;
}

SHORT ExportRun::NotReadBack(const vxformat::ReadBack& readBack) {
  ShowNotReadBack(readBack);
  EndWait();
  return 1;
}

SHORT ExportRun::Done() {
  EndWait();
  return allFetched_ ? 0 : 1;
}

}  // namespace

SHORT ExportBlock(DWORD hostValue1, DWORD hostValue2, HWND hostWindow, SheetHandle sheet,
                  int column1, int row1, int column2, int row2, LPCSTR path) {
  ExportRun run(sheet, column1, row1, column2, row2, path);
  return run.Run(hostValue1, hostValue2, hostWindow);
}
