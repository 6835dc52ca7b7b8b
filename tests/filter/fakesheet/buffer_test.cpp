// The filter over a worksheet library that breaks its word on the texts it
// leaves: the export reads no byte beyond its own buffers and writes each
// text cut at the end of its buffer, or empty when the library left none.
// Titles that fill their buffers are longer than the reader's line, which
// the export tells with its result.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "files.h"
#include "in_process_host.h"
#include "vxtxtio.h"

namespace {

TEST(ExportBuffers, TextsAreReadWithinTheirBuffers) {
  const FilterModule filter;
  const auto exportData = As<ExportDataProc>(filter.ByOrdinal(6));
  ASSERT_NE(exportData, nullptr);
  HWND window =
      CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);

  const std::string sheetTitle(99, 'T');
  const std::string columnTitle(255, 'C');
  const std::string text(255, 'x');
  const struct {
    const char* what;
    SheetHandle sheet;
    SHORT result;
    std::string file;
  } cases[] = {
      {"texts overrun", 1, 1,
       "\"" + sheetTitle + "\"\n\"" + columnTitle + "\"\n\"" + columnTitle + "\"\n" + text + "\t" +
           text + "\t\n\n"},
      // Empty texts make a data line that begins with no number: the file
      // reads back with no row, which the export tells.
      {"texts left unwritten", 2, 1,
       "\"Untitled (MAIN)\"\n\"Untitled (X)\"\n\"Untitled (Y)\"\n\t\t\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder scratch;
    const std::string out = scratch.Path("out.txt");
    EXPECT_EQ(exportData(1, 1, window, c.sheet, 0, 0, 1, 0, out.c_str(), 0, 0, 0, 0), c.result);
    EXPECT_EQ(ReadBytes(out), Crlf(c.file));
  }
  DestroyWindow(window);
}

}  // namespace
