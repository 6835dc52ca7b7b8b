// _ExportData called in this process, the way a host calls it, for the
// arguments that vxhost always passes valid: the checks before the file is
// opened. This program is the host: its application object records the
// message boxes and the wait cursor.
#include <gtest/gtest.h>
#include <windows.h>

#include <locale.h>

#include <string>
#include <vector>

#include "expected_messages.h"
#include "files.h"
#include "in_process_host.h"
#include "vxsheetctl.h"
#include "vxtxtio.h"

namespace {

class ExportEntry : public testing::Test {
 protected:
  void SetUp() override {
    app_.Clear();
    ASSERT_NE(filter_.handle(), nullptr);
    exportData_ = As<ExportDataProc>(filter_.ByOrdinal(6));
    ASSERT_NE(exportData_, nullptr);
    // Without a display only a message-only window can be made.
    window_ =
        CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override { DestroyWindow(window_); }

  // Exports columns 0 to column2 of rows 0 to lastRow.
  SHORT Call(DWORD hostValue1, DWORD hostValue2, HWND window, SheetHandle sheet, int column2,
             LPCSTR path, int lastRow = 3) {
    const HINSTANCE resources = AfxGetModuleState()->m_hCurrentResourceHandle;
    SHORT result = exportData_(hostValue1, hostValue2, window, sheet, 0, 0, column2, lastRow, path,
                               0, 0, 0, 0);
    EXPECT_EQ(AfxGetModuleState()->m_hCurrentResourceHandle, resources);
    return result;
  }

  TestApp& app_ = TheTestApp();
  FilterModule filter_;
  ExportDataProc exportData_ = nullptr;
  HWND window_ = nullptr;
};

TEST_F(ExportEntry, TheWidthIsCheckedBeforeAnythingElse) {
  for (int column2 : {0, 3, -4}) {
    SCOPED_TRACE(column2);
    app_.Clear();
    EXPECT_EQ(Call(0, 0, nullptr, 0, column2, nullptr), 1);
    ASSERT_EQ(app_.messages.size(), 1u);
    EXPECT_EQ(app_.messages[0].text, kExportWrongWidth);
    EXPECT_EQ(app_.messages[0].type, static_cast<UINT>(MB_ICONSTOP));
    EXPECT_EQ(app_.messages[0].help, 0u);
    EXPECT_TRUE(app_.waitCursor.empty());
  }
}

TEST_F(ExportEntry, FailedArgumentChecksAreSilent) {
  ScratchFolder scratch;
  const std::string out = scratch.Path("out.txt");
  HWND gone =
      CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  // A made-up worksheet: every case fails before the worksheet is asked.
  const SheetHandle sheet = 1;
  const struct {
    const char* what;
    DWORD hostValue1, hostValue2;
    HWND window;
    SheetHandle sheet;
    const char* path;
  } cases[] = {
      {"first host value zero", 0, 1, window_, sheet, out.c_str()},
      {"second host value zero", 1, 0, window_, sheet, out.c_str()},
      {"no window", 1, 1, nullptr, sheet, out.c_str()},
      {"a window no more", 1, 1, gone, sheet, out.c_str()},
      {"no worksheet", 1, 1, window_, 0, out.c_str()},
      {"no path", 1, 1, window_, sheet, nullptr},
      {"empty path", 1, 1, window_, sheet, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    app_.Clear();
    EXPECT_EQ(Call(c.hostValue1, c.hostValue2, c.window, c.sheet, 1, c.path), 1);
    EXPECT_TRUE(app_.messages.empty());
    EXPECT_TRUE(app_.waitCursor.empty());
    EXPECT_FALSE(FileExists(out));
  }
}

TEST_F(ExportEntry, NumbersKeepThePointInTheHostsLocale) {
  ScratchFolder scratch;
  const std::string sheetFile =
      scratch.Write("sheet.txt", "number 0 0 2.5\nnumber 1 0 -1234.125\n");
  const SheetHandle sheet = VxSheetCreate();
  char error[300] = "";
  ASSERT_EQ(VxSheetLoadFile(sheet, sheetFile.c_str(), error, sizeof error), 0) << error;

  // The host's locale, with its decimal comma, is the process's.
  const std::string locale = setlocale(LC_ALL, nullptr);
  ASSERT_NE(setlocale(LC_ALL, "German_Germany.1252"), nullptr);
  const std::string out = scratch.Path("out.txt");
  const SHORT result = Call(1, 1, window_, sheet, 1, out.c_str(), 0);
  setlocale(LC_ALL, locale.c_str());
  VxSheetDestroy(sheet);

  EXPECT_EQ(result, 0);
  EXPECT_TRUE(app_.messages.empty());
  EXPECT_EQ(app_.waitCursor, (std::vector<int>{1, -1}));
  EXPECT_EQ(ReadBytes(out), Crlf("\"Untitled (MAIN)\"\n\"Untitled (X)\"\n\"Untitled (Y)\"\n"
                                 "2.500000\t-1234.125000\t\n\n"));
}

}  // namespace
