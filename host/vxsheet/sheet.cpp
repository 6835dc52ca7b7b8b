// vx~sheet.dll: the host's worksheet library, exported by ordinal, and its
// control interface. Every entry point catches what the library throws, so
// that a call from the filter never unwinds across the module boundary.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <set>

#include "cell_record.h"
#include "event_sink.h"
#include "sheet_file.h"
#include "vxsheetctl.h"
#include "worksheet.h"

namespace {

// Handles start far from 0 and from small numbers, so that a caller that
// passes some other value where a worksheet belongs is caught.
constexpr SheetHandle kFirstHandle = 0x5E000001;

struct Library {
  std::map<SheetHandle, std::unique_ptr<Worksheet>> sheets;
  // The worksheet of the last call: an import or an export makes millions
  // of calls on one worksheet.
  SheetHandle recentHandle = 0;
  Worksheet* recentSheet = nullptr;
  SheetHandle nextHandle = kFirstHandle;
  EventSink<VxSheetEvent> sink;
  int putCalls = 0;
  std::set<int> failingPuts;
};

// Made when the library loads, not on its first use, so that a call asks
// no question of whether it has been made.
Library theLibrary;

Library& TheLibrary() {
  return theLibrary;
}

Worksheet* FindListedSheet(SheetHandle sheet) {
  Library& library = TheLibrary();
  auto found = library.sheets.find(sheet);
  if (found == library.sheets.end())
    return nullptr;
  library.recentHandle = sheet;
  library.recentSheet = found->second.get();
  return library.recentSheet;
}

// The worksheet of the last call when `sheet` names it, else null.
inline Worksheet* RecentSheet(const Library& library, SheetHandle sheet) {
  return sheet == library.recentHandle ? library.recentSheet : nullptr;
}

// Inline, so that the millions of calls on one worksheet cost a test each.
inline Worksheet* FindSheet(SheetHandle sheet) {
  if (Worksheet* recent = RecentSheet(TheLibrary(), sheet))
    return recent;
  return FindListedSheet(sheet);
}

// Out of line, so that a call nobody listens to keeps a small frame.
[[gnu::noinline]] void ReportToSink(VxSheetCall call, SheetHandle sheet, int column, int row,
                                    int failed, const CellValue* cell, const char* text) {
  VxSheetEvent event{};
  event.call = call;
  event.sheet = sheet;
  event.column = column;
  event.row = row;
  event.failed = failed;
  if (cell != nullptr)
    event.cell = *cell;
  event.text = text;
  TheLibrary().sink.Report(event);
}

// Inline, so that a call nobody listens to costs a test and no more.
inline void Report(VxSheetCall call, SheetHandle sheet, int column, int row, int failed,
                   const CellValue* cell, const char* text) {
  if (TheLibrary().sink.installed())
    ReportToSink(call, sheet, column, row, failed, cell, text);
}

// Copies text into a caller's buffer of `capacity` bytes, cut so that it
// always ends in a terminator.
void CopyOut(const std::string& text, LPSTR buffer, int capacity) {
  if (buffer == nullptr || capacity <= 0)
    return;
  std::size_t length = std::min(std::strlen(text.c_str()), static_cast<std::size_t>(capacity - 1));
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

// Whether the put that was counted last is one the control interface asked
// to fail.
bool PutFailsByPlan(const Library& library) {
  return !library.failingPuts.empty() && library.failingPuts.count(library.putCalls) != 0;
}

// The store of nearly every cell of an import, and nothing to tell of it: a
// number on the worksheet of the last call, one row on in a column stored
// just before, while nobody listens and no failure is planned.
inline bool PutRisingQuietly(const Library& library, SheetHandle sheet, const CellValue* cell,
                             int column, int row) {
  Worksheet* target = RecentSheet(library, sheet);
  return cell != nullptr && target != nullptr && !library.sink.installed() &&
         library.failingPuts.empty() && target->TryRise(column, row, *cell);
}

// Any other put, counted already. Out of line, so that the quiet store
// keeps to a few registers.
[[gnu::noinline]] int PutCounted(SheetHandle sheet, const CellValue* cell, int column, int row) {
  bool failed = PutFailsByPlan(TheLibrary());
  Worksheet* target = FindSheet(sheet);
  if (target == nullptr || cell == nullptr)
    failed = true;
  if (!failed) {
    try {
      target->Put(column, row, *cell);
    } catch (...) {
      failed = true;
    }
  }
  Report(VXSHEET_PUT_CELL, sheet, column, row, failed ? 1 : 0, cell, nullptr);
  return failed ? 1 : 0;
}

}  // namespace

// ---- Import side ----

VXSHEET_API int WINAPI SheetSetTitle(SheetHandle sheet, LPCSTR title) {
  try {
    Worksheet* target = FindSheet(sheet);
    if (target != nullptr && title != nullptr)
      target->SetTitle(title);
  } catch (...) {
  }
  Report(VXSHEET_SET_TITLE, sheet, 0, 0, 0, nullptr, title);
  return 0;
}

VXSHEET_API int WINAPI SheetSetColumnTitle(SheetHandle sheet, int column, LPCSTR title) {
  try {
    Worksheet* target = FindSheet(sheet);
    if (target != nullptr && title != nullptr)
      target->SetColumnTitle(column, title);
  } catch (...) {
  }
  Report(VXSHEET_SET_COLUMN_TITLE, sheet, column, 0, 0, nullptr, title);
  return 0;
}

VXSHEET_API int WINAPI CellSetNumber(CellValue* cell, const double* number) {
  if (cell == nullptr || number == nullptr)
    return 1;
  *cell = MakeNumberCell(number);
  Report(VXSHEET_SET_NUMBER, 0, 0, 0, 0, cell, nullptr);
  return 0;
}

VXSHEET_API int WINAPI SheetPutCell(SheetHandle sheet, const CellValue* cell, int column, int row,
                                    int /*one*/, int /*thirtyTwo*/) {
  Library& library = TheLibrary();
  ++library.putCalls;
  if (PutRisingQuietly(library, sheet, cell, column, row))
    return 0;
  return PutCounted(sheet, cell, column, row);
}

// ---- Export side ----

VXSHEET_API int WINAPI SheetGetTitle(SheetHandle sheet, LPSTR title, int capacity) {
  Worksheet* source = FindSheet(sheet);
  static const std::string kNone;
  CopyOut(source != nullptr && source->Title() ? *source->Title() : kNone, title, capacity);
  Report(VXSHEET_GET_TITLE, sheet, 0, 0, source == nullptr, nullptr, title);
  return source == nullptr ? 1 : 0;
}

VXSHEET_API int WINAPI SheetGetColumnTitle(SheetHandle sheet, int column, LPSTR title) {
  Worksheet* source = FindSheet(sheet);
  static const std::string kNone;
  CopyOut(source != nullptr ? source->ColumnTitle(column) : kNone, title, VXSHEET_TEXT_CAPACITY);
  Report(VXSHEET_GET_COLUMN_TITLE, sheet, column, 0, source == nullptr, nullptr, title);
  return source == nullptr ? 1 : 0;
}

VXSHEET_API int WINAPI SheetGetCell(SheetHandle sheet, CellValue* cell, int column, int row,
                                    int /*one*/, int /*zero*/) {
  Worksheet* source = FindSheet(sheet);
  bool failed = source == nullptr || cell == nullptr || source->FetchFails(column, row);
  if (!failed && !source->Find(column, row, *cell))
    *cell = MakeCodeCell(CELL_TYPE_BLANK);
  Report(VXSHEET_GET_CELL, sheet, column, row, failed ? 1 : 0, failed ? nullptr : cell, nullptr);
  return failed ? 1 : 0;
}

VXSHEET_API int WINAPI CellResolve(CellValue* cell) {
  if (cell == nullptr)
    return 1;
  *cell = ResolveCell(*cell);
  Report(VXSHEET_RESOLVE, 0, 0, 0, 0, cell, nullptr);
  return 0;
}

VXSHEET_API void WINAPI CellGetNumber(const CellValue* cell, double* number) {
  if (number == nullptr)
    return;
  if (cell != nullptr)
    CopyCellNumber(*cell, number);
  else
    *number = 0.0;
  Report(VXSHEET_GET_NUMBER, 0, 0, 0, 0, cell, nullptr);
}

VXSHEET_API void WINAPI CellGetText(const CellValue* cell, LPSTR text) {
  static const std::string kNone;
  CopyOut(cell != nullptr ? CellText(*cell) : kNone, text, VXSHEET_TEXT_CAPACITY);
  Report(VXSHEET_GET_TEXT, 0, 0, 0, 0, cell, text);
}

// ---- Control interface ----

VXSHEETCTL_API SheetHandle VxSheetCreate(void) {
  try {
    Library& library = TheLibrary();
    SheetHandle handle = library.nextHandle++;
    library.sheets[handle] = std::make_unique<Worksheet>();
    return handle;
  } catch (...) {
    return 0;
  }
}

VXSHEETCTL_API void VxSheetDestroy(SheetHandle sheet) {
  Library& library = TheLibrary();
  if (sheet == library.recentHandle)
    library.recentSheet = nullptr;
  library.sheets.erase(sheet);
}

VXSHEETCTL_API int VxSheetLoadFile(SheetHandle sheet, const char* path, char* error,
                                   int errorCapacity) {
  std::string message;
  try {
    Worksheet* target = FindSheet(sheet);
    if (target == nullptr)
      message = "no such worksheet";
    else if (path == nullptr)
      message = "no worksheet file named";
    else if (LoadSheetFile(path, *target, message))
      return 0;
  } catch (const std::bad_alloc&) {
    message = std::string(path != nullptr ? path : "") + ": not enough memory to load it";
  } catch (...) {
    message = "the worksheet file could not be loaded";
  }
  CopyOut(message, error, errorCapacity);
  return 1;
}

VXSHEETCTL_API void VxSheetSetEventSink(VxSheetEventSink sink, void* context) {
  TheLibrary().sink.Install(sink, context);
}

VXSHEETCTL_API void VxSheetResetCalls(void) {
  Library& library = TheLibrary();
  library.putCalls = 0;
  library.failingPuts.clear();
}

VXSHEETCTL_API void VxSheetFailPut(int n) {
  try {
    TheLibrary().failingPuts.insert(n);
  } catch (...) {
  }
}

VXSHEETCTL_API const char* VxSheetTitle(SheetHandle sheet) {
  Worksheet* source = FindSheet(sheet);
  return source != nullptr && source->Title() ? source->Title()->c_str() : nullptr;
}

VXSHEETCTL_API const char* VxSheetColumnTitleAt(SheetHandle sheet, int index, int* column) {
  Worksheet* source = FindSheet(sheet);
  if (source == nullptr || index < 0 ||
      static_cast<std::size_t>(index) >= source->ColumnTitles().size())
    return nullptr;
  auto entry = std::next(source->ColumnTitles().begin(), index);
  if (column != nullptr)
    *column = entry->first;
  return entry->second.c_str();
}

VXSHEETCTL_API int VxSheetGetExtent(SheetHandle sheet, VxSheetExtent* extent) {
  Worksheet* source = FindSheet(sheet);
  if (source == nullptr || source->Empty() || extent == nullptr)
    return 0;
  *extent = {source->FirstColumn(), source->LastColumn(), source->FirstRow(), source->LastRow()};
  return 1;
}

VXSHEETCTL_API int VxSheetPeekCell(SheetHandle sheet, int column, int row, CellValue* cell) {
  Worksheet* source = FindSheet(sheet);
  CellValue stored;
  const bool found = source != nullptr && source->Find(column, row, stored);
  if (cell != nullptr)
    *cell = found ? stored : MakeCodeCell(CELL_TYPE_BLANK);
  return found ? 1 : 0;
}

VXSHEETCTL_API const char* VxSheetCellText(const CellValue* cell) {
  return cell != nullptr ? CellText(*cell).c_str() : "";
}
