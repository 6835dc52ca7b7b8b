// vxhost for a person, under the display that scripts/test provides (Xvfb):
// --show opens the worksheet in a grid after the call, which this test
// reads back from the real list view in vxhost's process before closing
// it; and a message box that vxhost closes by itself while it answers the
// dialog still tells its text on standard error.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display.h"
#include "expected_messages.h"
#include "files.h"
#include "host_run.h"
#include "trace_events.h"

namespace {

const auto* const kDisplay = testing::AddGlobalTestEnvironment(new NeedsDisplay);

constexpr char kGridClass[] = "VxHostGrid";

struct Grid {
  std::string caption;
  std::vector<std::string> headers;
  std::vector<std::vector<std::string>> rows;
};

// A list view's texts live in its own process: the requests for them go
// there with a buffer of that process's, and come back through it.
class RemoteBuffer {
 public:
  static constexpr SIZE_T kTextAt = 512;
  static constexpr int kTextCapacity = 256;

  explicit RemoteBuffer(HANDLE process)
      : process_(process),
        base_(static_cast<BYTE*>(
            VirtualAllocEx(process, nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE))) {}
  ~RemoteBuffer() {
    if (base_ != nullptr)
      VirtualFreeEx(process_, base_, 0, MEM_RELEASE);
  }
  RemoteBuffer(const RemoteBuffer&) = delete;
  RemoteBuffer& operator=(const RemoteBuffer&) = delete;

  bool ok() const { return base_ != nullptr; }
  char* text() const { return reinterpret_cast<char*>(base_ + kTextAt); }
  LPARAM Put(const void* record, SIZE_T size) const {
    WriteProcessMemory(process_, base_, record, size, nullptr);
    return reinterpret_cast<LPARAM>(base_);
  }
  std::string Text() const {
    char local[kTextCapacity] = {};
    ReadProcessMemory(process_, text(), local, sizeof local - 1, nullptr);
    return local;
  }

 private:
  HANDLE process_;
  BYTE* base_;
};

std::string Header(HWND list, const RemoteBuffer& remote, int column) {
  LVCOLUMNA record{};
  record.mask = LVCF_TEXT;
  record.pszText = remote.text();
  record.cchTextMax = RemoteBuffer::kTextCapacity;
  SendMessageA(list, LVM_GETCOLUMNA, column, remote.Put(&record, sizeof record));
  return remote.Text();
}

std::string Cell(HWND list, const RemoteBuffer& remote, int row, int column) {
  LVITEMA record{};
  record.mask = LVIF_TEXT;
  record.iSubItem = column;
  record.pszText = remote.text();
  record.cchTextMax = RemoteBuffer::kTextCapacity;
  SendMessageA(list, LVM_GETITEMTEXTA, row, remote.Put(&record, sizeof record));
  return remote.Text();
}

Grid ReadGrid(HANDLE process, HWND window) {
  Grid grid;
  char caption[256] = {};
  GetWindowTextA(window, caption, sizeof caption);
  grid.caption = caption;
  HWND list = FindWindowExA(window, nullptr, WC_LISTVIEWA, nullptr);
  RemoteBuffer remote(process);
  if (list == nullptr || !remote.ok())
    return grid;
  auto header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
  const int columns = static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0));
  const int rows = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int column = 0; column < columns; ++column)
    grid.headers.push_back(Header(list, remote, column));
  for (int row = 0; row < rows; ++row) {
    std::vector<std::string> line;
    for (int column = 0; column < columns; ++column)
      line.push_back(Cell(list, remote, row, column));
    grid.rows.push_back(line);
  }
  return grid;
}

// How a person closes the grid: its close box, or Escape where the focus
// is (a display without a window manager draws no close box).
enum class Close { kCloseBox, kEscape };

// Runs vxhost with --show, reads its grid, closes it the way a person
// would, and gives what vxhost printed.
HostRun ShowAndClose(const std::vector<std::string>& args, Grid& grid,
                     Close close = Close::kCloseBox) {
  std::vector<std::string> line = args;
  line.push_back("--show");
  RunningProgram host("vxhost.exe", line);
  HWND window = host.WaitForWindow(kGridClass);
  EXPECT_NE(window, nullptr) << "no grid window came";
  if (window != nullptr) {
    grid = ReadGrid(host.process(), window);
    if (close == Close::kEscape) {
      HWND list = FindWindowExA(window, nullptr, WC_LISTVIEWA, nullptr);
      PostMessageA(list, WM_KEYDOWN, VK_ESCAPE, 0);
      PostMessageA(list, WM_KEYUP, VK_ESCAPE, 0);
    } else {
      PostMessageA(window, WM_CLOSE, 0, 0);
    }
  }
  return host.Finish();
}

using Rows = std::vector<std::vector<std::string>>;

TEST(ShowTheWorksheet, AfterAnImportTheGridHoldsWhatWasImported) {
  const std::string path = WriteFixture("show.dat", DataFile(3, 3, "Run 7"));
  const std::vector<std::string> args = {"import", path, "--silent", "--at", "2,1"};
  Grid grid;
  const HostRun shown = ShowAndClose(args, grid);
  const HostRun plain = RunHost(args);
  EXPECT_EQ(shown.exitCode, 0u) << shown.err;
  EXPECT_EQ(shown.out, plain.out) << "--show changed the output";
  EXPECT_EQ(shown.err, "");
  EXPECT_EQ(grid.caption, "Run 7 - vxhost");
  EXPECT_EQ(grid.headers, (std::vector<std::string>{"row", "X", "Y", "Z"}));
  EXPECT_EQ(
      grid.rows,
      (Rows{{"1", "0", "0.5", "0.25"}, {"2", "1", "1.5", "1.25"}, {"3", "2", "2.5", "2.25"}}));
}

TEST(ShowTheWorksheet, AfterAnExportTheGridHoldsTheWorksheetItWroteFrom) {
  ScratchFolder scratch;
  const std::string sheet = scratch.Write("sheet.txt",
                                          "title Run 8\ncolumn-title 0 Time\nnumber 0 0 1.5\n"
                                          "text 1 0 1 n/a\nnumber 0 1 2\nnumber 1 1 4\n"
                                          "number 0 2 -3\nnumber 1 2 0.125\n");
  const std::string out = scratch.Path("out.dat");
  Grid grid;
  const HostRun shown = ShowAndClose({"export", sheet, out, "--block", "0,0,1,2"}, grid);
  EXPECT_EQ(shown.exitCode, 0u) << shown.err;
  EXPECT_EQ(shown.out, "result 0\n");
  EXPECT_TRUE(FileExists(out));
  EXPECT_EQ(grid.caption, "Run 8 - vxhost");
  EXPECT_EQ(grid.headers, (std::vector<std::string>{"row", "Time", "1"}));
  EXPECT_EQ(grid.rows, (Rows{{"0", "1.5", "n/a"}, {"1", "2", "4"}, {"2", "-3", "0.125"}}));
}

TEST(ShowTheWorksheet, AnEmptyWorksheetShowsAnEmptyGrid) {
  Grid grid;
  const HostRun shown =
      ShowAndClose({"import", WriteFixture("cancel.dat", DataFile(4, 2)), "--cancel"}, grid);
  EXPECT_EQ(shown.exitCode, 0u) << shown.err;
  EXPECT_EQ(shown.out, "title (none)\nno cells\nresult 0x00000000\n");
  EXPECT_EQ(grid.caption, "(untitled) - vxhost");
  EXPECT_EQ(grid.headers, (std::vector<std::string>{"row"}));
  EXPECT_TRUE(grid.rows.empty());
}

TEST(ShowTheWorksheet, EscapeClosesTheGrid) {
  const std::string path = WriteFixture("escape.dat", DataFile(2, 2));
  Grid grid;
  const HostRun shown = ShowAndClose({"import", path, "--silent"}, grid, Close::kEscape);
  EXPECT_EQ(shown.exitCode, 0u) << shown.err;
  EXPECT_EQ(grid.rows.size(), 2u);
}

// Without --trace the boxes are real; vxhost closes those that come while
// it answers the dialog, and tells their texts on standard error. With
// --trace they are events, and standard error stays empty.
TEST(MessageBoxesClosedByVxhost, TellTheirTextOnStandardError) {
  const std::string path = WriteFixture("boxes.dat", DataFile(7, 2));
  const struct {
    const char* range;
    std::string message;
  } cases[] = {
      {"0,7,1,2", kBadFirstRow},
      {"1,7,1,10000000", RangeEntryOutOfRange()},
  };
  for (const auto& c : cases) {
    const HostRun run = RunHost({"import", path, "--range", c.range});
    EXPECT_EQ(run.exitCode, 0u) << c.range << "\n" << run.err;
    EXPECT_EQ(run.out, "title (none)\nno cells\nresult 0x00000000\n") << c.range;
    EXPECT_EQ(run.err, "vxhost: message: \"" + c.message + "\"\n") << c.range;
    const HostRun traced = TraceImport(path, {"--range", c.range});
    EXPECT_EQ(traced.err, "") << c.range;
  }
}

}  // namespace
