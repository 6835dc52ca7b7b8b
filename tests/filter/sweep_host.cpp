#include "sweep_host.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include "call_check.h"
#include "process.h"
#include "trace_events.h"
#include "vxprgrsctl.h"
#include "vxsheetctl.h"

namespace {

constexpr WORD kImportOrdinal = 3;
constexpr WORD kExportOrdinal = 6;

// Cells that are not numbers show their type code alone, so two that differ just in content read
// the same here.
std::string CellValueText(const CellValue& cell) {
  if (CellTypeCode(cell) != CELL_TYPE_NUMBER)
    return "code:" + std::to_string(CellTypeCode(cell));
  double number;
  std::memcpy(&number, cell.bytes, sizeof number);
  return PrintfExact(number);
}

// Everything the worksheet holds, read back without a call of the filter's.
std::string SheetContent(SheetHandle sheet) {
  Events lines;
  if (const char* title = VxSheetTitle(sheet))
    lines.push_back(Title(title));
  int column = 0;
  // `i` counts through the titles while the call writes the column that each belongs to; the first
  // null title ends the list.
  for (int i = 0; const char* title = VxSheetColumnTitleAt(sheet, i, &column); ++i)
    lines.push_back(ColumnTitle(column, title));
  VxSheetExtent extent;
  if (VxSheetGetExtent(sheet, &extent)) {
    for (int row = extent.firstRow; row <= extent.lastRow; ++row) {
      for (int c = extent.firstColumn; c <= extent.lastColumn; ++c) {
        CellValue cell;
        // A cell that cannot be read back gives no line, so gaps in the extent show as missing
        // entries, not as zeros.
        if (VxSheetPeekCell(sheet, c, row, &cell))
          lines.push_back("cell " + std::to_string(c) + " " + std::to_string(row) + " " +
                          CellValueText(cell));
      }
    }
  }
  return Lines(lines);
}

}  // namespace

std::string PrintfFixed(double value) {
  // The longest finite value, -DBL_MAX, takes a sign, 309 digits, a point and six decimals: 317
  // characters and the terminator.
  char text[400];
  std::snprintf(text, sizeof text, "%f", value);
  return text;
}

// Seventeen significant digits tell any two different finite doubles apart: 0.1 becomes
// 0.10000000000000001, so an error in the last bit shows in a record.
std::string PrintfExact(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

ProcessTotals MeasureTotals() {
  return {static_cast<long>(HandleCount()), static_cast<long long>(HeapBytesInUse())};
}

// What the libraries report during one call, in the order of the calls, and
// the state that the call must leave as it found it.
struct SweepHost::Watch {
  explicit Watch(const std::string& file) : checks({file}) {}

  Events calls;
  HINSTANCE resourceHandle = AfxGetResourceHandle();
  CallChecks checks;

  static void OnSheet(const VxSheetEvent* event, void* context) {
    Events& calls = static_cast<Watch*>(context)->calls;
    const std::string at = std::to_string(event->column) + " " + std::to_string(event->row);
    switch (event->call) {
      case VXSHEET_SET_TITLE:
        calls.push_back(Title(event->text != nullptr ? event->text : ""));
        break;
      case VXSHEET_SET_COLUMN_TITLE:
        calls.push_back(ColumnTitle(event->column, event->text != nullptr ? event->text : ""));
        break;
      case VXSHEET_PUT_CELL:
        // A refused put is recorded by its place alone, as "put-failed 0 5", a successful one with
        // its value, as "put 0 5 2.5".
        calls.push_back(event->failed ? "put-failed " + at
                                      : "put " + at + " " + CellValueText(event->cell));
        break;
      default:
        break;  // the reading calls of an export
    }
  }

  static void OnProgress(const VxProgressEvent* event, void* context) {
    Events& calls = static_cast<Watch*>(context)->calls;
    switch (event->call) {
      case VXPROGRESS_OPEN:
        // An open that yielded no progress window adds no line.
        if (event->progress != nullptr)
          calls.push_back("progress-open");
        break;
      case VXPROGRESS_UPDATE:
        calls.push_back(Progress(event->percent, event->text != nullptr ? event->text : ""));
        break;
      case VXPROGRESS_CLOSE:
        calls.push_back("progress-close");
        break;
    }
  }
};

SweepHost::SweepHost() : window_("", HostWindow::Kind::kMessageOnly, nullptr) {
  importData_ = As<ImportDataProc>(filter_.ByOrdinal(kImportOrdinal));
  exportData_ = As<ExportDataProc>(filter_.ByOrdinal(kExportOrdinal));
}

SweepHost::~SweepHost() {
  // Finish has normally cleared the sinks already; this covers a call that was left before
  // reaching it, whose Watch is gone.
  VxSheetSetEventSink(nullptr, nullptr);
  VxProgressSetEventSink(nullptr, nullptr);
}

bool SweepHost::Ready(std::string& why) const {
  if (importData_ == nullptr || exportData_ == nullptr)
    why = "the filter or one of its entry points is missing";
  else if (window_.handle() == nullptr)
    why = "no host window: CreateWindowEx error " + std::to_string(GetLastError());
  // The answer rests on `why` itself, so the caller must pass it in empty.
  return why.empty();
}

CallRecord SweepHost::Import(const std::string& path, const ImportFaults& faults, int column,
                             int row, bool silent) {
  PlanImportFaults(faults);
  const SheetHandle sheet = VxSheetCreate();
  window_.SetCurrentSheet(sheet);

  Watch watch(path);
  TheTestApp().Clear();
  VxSheetSetEventSink(&Watch::OnSheet, &watch);
  VxProgressSetEventSink(&Watch::OnProgress, &watch);
  const LONG result =
      importData_(0, 0, window_.handle(), column, row, path.c_str(), 0, silent ? 1 : 0, 0);
  CallRecord record = Finish(watch, sheet, true);
  record.result = result;
  return record;
}

CallRecord SweepHost::Export(const std::string& sheetStatements, int column1, int row1, int column2,
                             int row2, const std::string& out) {
  VxSheetResetCalls();
  VxProgressReset();
  const SheetHandle sheet = VxSheetCreate();
  const std::string sheetFile = scratch_.Write("sheet.txt", sheetStatements);
  char error[512] = "";
  CallRecord record;
  if (VxSheetLoadFile(sheet, sheetFile.c_str(), error, sizeof error) != 0) {
    record.leftBehind = std::string("worksheet file refused: ") + error + "\n";
    VxSheetDestroy(sheet);
    return record;
  }
  window_.SetCurrentSheet(sheet);

  const std::string loaded = SheetContent(sheet);

  Watch watch(out);
  TheTestApp().Clear();
  VxSheetSetEventSink(&Watch::OnSheet, &watch);
  VxProgressSetEventSink(&Watch::OnProgress, &watch);
  const SHORT result = exportData_(1, 1, window_.handle(), sheet, column1, row1, column2, row2,
                                   out.c_str(), 0, 0, 0, 0);
  record = Finish(watch, sheet, false);
  record.result = result;
  // The export only reads the worksheet.
  if (record.sheet != loaded)
    record.leftBehind += "worksheet-changed\n";
  return record;
}

// The filter must leave what vxhost checks as it found it (CallChecks), and
// its wait cursor off; its messages must be stop messages. `ownResources`:
// the import shows its messages with its own resources current, the export
// with the caller's.
CallRecord SweepHost::Finish(Watch& watch, SheetHandle sheet, bool ownResources) {
  VxSheetSetEventSink(nullptr, nullptr);
  VxProgressSetEventSink(nullptr, nullptr);
  CallRecord record;
  record.calls = Lines(watch.calls);
  record.sheet = SheetContent(sheet);
  VxSheetDestroy(sheet);
  window_.SetCurrentSheet(0);

  Events left;
  const HINSTANCE messageResources = ownResources ? filter_.handle() : watch.resourceHandle;
  for (const RecordedMessage& message : TheTestApp().messages) {
    record.messages += Message(message.text) + "\n";
    if (message.type != MB_ICONSTOP || message.help != 0)
      left.push_back("message-not-a-stop-message");
    if (message.resourceHandle != messageResources)
      left.push_back("message-with-other-resources");
  }
  int waitCursor = 0;
  for (int code : TheTestApp().waitCursor)
    waitCursor += code;
  if (waitCursor != 0)
    left.push_back("wait-cursor-left-on");
  for (std::string& changed : watch.checks.LeftChanged())
    left.push_back(std::move(changed));
  record.leftBehind = Lines(left);
  return record;
}
