// An import of a file that another program cuts short after the header scan
// has counted its lines, called in this process as a host calls it. A
// second thread watches the position of the import's own file handle and
// cuts the file the moment the header scan has read it to its end, or the
// position goes back, which is the data pass returning to the file's start. Before, the rows the
// file no longer had were stored as zeros, and the import reported success for them.
#include <gtest/gtest.h>
#include <windows.h>

#include <io.h>

#include <atomic>
#include <string>

#include "files.h"
#include "host_window.h"
#include "in_process_host.h"
#include "trace_events.h"
#include "vxprgrsctl.h"
#include "vxsheetctl.h"
#include "vxtxtio.h"

namespace {

// The position of a file handle, asked without moving it: SetFilePointer
// would read and then write the position, and could put back one that the
// import's read has moved meanwhile.
class PositionQuery {
 public:
  PositionQuery() {
    query_ = reinterpret_cast<Query>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationFile")));
  }
  bool ok() const { return query_ != nullptr; }
  bool Position(HANDLE file, LONGLONG& position) const {
    struct {
      LONG status;
      ULONG_PTR information;
    } io;
    LARGE_INTEGER current;
    constexpr int kFilePositionInformation = 14;
    if (query_(file, &io, &current, sizeof current, kFilePositionInformation) != 0)
      return false;
    position = current.QuadPart;
    return true;
  }

 private:
  using Query = LONG(WINAPI*)(HANDLE, void*, void*, ULONG, int);
  Query query_ = nullptr;
};

bool SameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION first, second;
  return GetFileInformationByHandle(a, &first) && GetFileInformationByHandle(b, &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

// Cuts `path` to `size` bytes once another handle on it has reached the
// file's end or goes back toward its start, with the thread that reads
// through that handle held still meanwhile. Either is a moment between the
// scan's last read and the data pass's end: the longer the watcher's
// chance, the less a busy machine can make it miss the whole pass.
class CutAtSecondPass {
 public:
  CutAtSecondPass(const std::string& path, LONGLONG size) : size_(size) {
    own_ = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &reader_, 0,
                    FALSE, DUPLICATE_SAME_ACCESS);
    LARGE_INTEGER whole;
    if (own_ != INVALID_HANDLE_VALUE && GetFileSizeEx(own_, &whole))
      wholeSize_ = whole.QuadPart;
    if (own_ != INVALID_HANDLE_VALUE && reader_ != nullptr && query_.ok() && wholeSize_ > size_)
      watcher_ = CreateThread(nullptr, 0, Watch, this, 0, nullptr);
    // The watcher must look while the data pass runs, which takes a few
    // milliseconds: on a busy machine a thread of normal priority may not
    // be given the processor that soon.
    if (watcher_ != nullptr)
      SetThreadPriority(watcher_, THREAD_PRIORITY_TIME_CRITICAL);
  }
  ~CutAtSecondPass() {
    stop_ = true;
    if (watcher_ != nullptr) {
      WaitForSingleObject(watcher_, INFINITE);
      CloseHandle(watcher_);
    }
    if (reader_ != nullptr)
      CloseHandle(reader_);
    if (own_ != INVALID_HANDLE_VALUE)
      CloseHandle(own_);
  }
  CutAtSecondPass(const CutAtSecondPass&) = delete;
  CutAtSecondPass& operator=(const CutAtSecondPass&) = delete;

  bool watching() const { return watcher_ != nullptr; }
  bool cut() const { return cut_; }

 private:
  static DWORD WINAPI Watch(void* self) {
    static_cast<CutAtSecondPass*>(self)->Watch();
    return 0;
  }

  void Watch() {
    HANDLE other = nullptr;
    LONGLONG furthest = 0;
    while (!stop_ && !cut_) {
      if (other == nullptr) {
        other = OtherHandle();
        continue;
      }
      LONGLONG position = 0;
      if (!query_.Position(other, position))
        continue;
      const bool readToTheEnd = position >= wholeSize_;
      if (position >= furthest && !readToTheEnd) {
        furthest = position;
        continue;
      }
      SuspendThread(reader_);
      LARGE_INTEGER at;
      at.QuadPart = size_;
      cut_ = SetFilePointerEx(own_, at, nullptr, FILE_BEGIN) && SetEndOfFile(own_);
      ResumeThread(reader_);
      if (!cut_)
        return;
    }
  }

  // The C runtime's handle of the file that the import opened: the filter
  // shares this process's runtime, and the table of descriptors with it.
  HANDLE OtherHandle() const {
    for (int descriptor = 0; descriptor < 64; ++descriptor) {
      const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
      if (handle != INVALID_HANDLE_VALUE && handle != own_ && SameFile(handle, own_))
        return handle;
    }
    return nullptr;
  }

  const LONGLONG size_;
  LONGLONG wholeSize_ = 0;
  PositionQuery query_;
  HANDLE own_ = INVALID_HANDLE_VALUE;
  HANDLE reader_ = nullptr;
  HANDLE watcher_ = nullptr;
  std::atomic<bool> stop_{false};
  std::atomic<bool> cut_{false};
};

double StoredNumber(SheetHandle sheet, int column, int row, bool& stored) {
  CellValue cell;
  stored = VxSheetPeekCell(sheet, column, row, &cell) != 0;
  double number = 0.0;
  if (stored)
    CellGetNumber(&cell, &number);
  return number;
}

constexpr int kRows = 1000000;

// Many blocks for the data pass to read, so that the cut comes long before
// it is through; the values tell each row by its number (DataFile).
TEST(ShrinkingFile, TheRowsImportedAreTheRowsTheFileStillHad) {
  FilterModule filter;
  ASSERT_NE(filter.handle(), nullptr);
  const auto importData = As<ImportDataProc>(filter.ByOrdinal(3));
  ASSERT_NE(importData, nullptr);
  const ScratchFolder scratch;
  const std::string path = scratch.Write("shrinking.dat", DataFile(kRows, 2));
  // Cut to half its bytes: the rows before the cut come, none after it.
  const auto half = static_cast<LONGLONG>(DataFile(kRows, 2).size() / 2);

  // The cut races the data pass; a pass that got through first proves
  // nothing, and the import is tried again, often enough that a busy
  // machine (the whole test suite beside it) still gets a cut in.
  constexpr int kAttempts = 10;
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    const SheetHandle sheet = VxSheetCreate();
    HostWindow window("", HostWindow::Kind::kMessageOnly, [](WPARAM) {});
    ASSERT_NE(window.handle(), nullptr);
    window.SetCurrentSheet(sheet);
    TheTestApp().Clear();
    const ResourcesOf caller(kCallerResources);
    LONG result = -1;
    bool cut = false;
    {
      CutAtSecondPass cutter(path, half);
      ASSERT_TRUE(cutter.watching());
      result = importData(0, 0, window.handle(), 0, 0, path.c_str(), 0, 1, 0);
      cut = cutter.cut();
    }
    VxSheetExtent extent{};
    const bool any = VxSheetGetExtent(sheet, &extent) != 0;
    bool lastStored = false;
    const bool readWhole =
        any && StoredNumber(sheet, 0, kRows - 1, lastStored) == kRows - 1 && lastStored;
    if (!cut || readWhole) {
      VxSheetDestroy(sheet);
      WriteBytes(path, DataFile(kRows, 2));
      continue;
    }

    EXPECT_EQ(result, 0);
    EXPECT_TRUE(TheTestApp().messages.empty());
    EXPECT_EQ(AfxGetResourceHandle(), kCallerResources);
    EXPECT_EQ(VxProgressOpenCount(), 0);
    ASSERT_TRUE(any) << "no cell stored";
    EXPECT_STREQ(VxSheetTitle(sheet), "Run");
    EXPECT_EQ(extent.firstColumn, 0);
    EXPECT_EQ(extent.lastColumn, 1);
    EXPECT_EQ(extent.firstRow, 0);
    const int rows = extent.lastRow + 1;
    EXPECT_LT(rows, kRows) << "the rows after the cut came as zeros";
    // Every row read holds its numbers; the last may be a line the cut tore.
    for (int row = 0; row < rows; ++row) {
      bool storedX = false, storedY = false;
      const double x = StoredNumber(sheet, 0, row, storedX);
      const double y = StoredNumber(sheet, 1, row, storedY);
      ASSERT_TRUE(storedX && storedY) << "row " << row << " of " << rows;
      if (row + 1 < rows) {
        ASSERT_EQ(x, row) << "row " << row << " of " << rows;
        ASSERT_EQ(y, row + 0.5) << "row " << row << " of " << rows;
      }
    }
    VxSheetDestroy(sheet);
    EXPECT_TRUE(RemoveFile(path)) << "still open: " << path;
    return;
  }
  FAIL() << "the data pass read the whole file before the cut, " << kAttempts << " times";
}

}  // namespace
