// vxtxt.exe as Windows users run it. Files that the real export writes go
// through vxtxt's CSV and back: vxhost exports a worksheet with vx~txtio.dll,
// vxtxt.exe turns the file into CSV and the CSV into a data file again, which
// must be the export's bytes. And the devices that Windows opens by name are
// refused as files.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "escape.h"
#include "files.h"
#include "host_run.h"

namespace {

struct Worksheet {
  const char* name;
  std::string sheet;  // statements of vxhost's worksheet file
  std::string block;
  std::string title;  // the main title that the file reads back with
};

// A worksheet of random numbers as measurements come: up to six decimals,
// well below the magnitudes where six decimals stop telling doubles apart.
std::string RandomNumbers(int firstColumn, int columns, int rows) {
  std::mt19937 random(static_cast<unsigned>(firstColumn * 1000 + rows));
  std::uniform_int_distribution<long long> units(-9000000000000LL, 9000000000000LL);
  std::string sheet;
  for (int row = 0; row < rows; ++row) {
    for (int c = firstColumn; c < firstColumn + columns; ++c) {
      char statement[96];
      std::snprintf(statement, sizeof statement, "number %d %d %.6f\n", c, row,
                    static_cast<double>(units(random)) / 1e6);
      sheet += statement;
    }
  }
  return sheet;
}

TEST(ExportThroughCsv, ComesBackByteForByte) {
  const Worksheet sheets[] = {
      {"the example",
       "title Run 4\ncolumn-title 0 Time\nnumber 0 0 1\nnumber 1 0 2.5\n"
       "number 0 1 2\nnumber 1 1 -3\n",
       "0,0,1,1", "Run 4"},
      {"three untitled columns from column 3", RandomNumbers(3, 3, 150), "3,0,5,149",
       "Untitled (MAIN)"},
      {"two titled columns",
       "title Scan, 2nd\ncolumn-title 7 x (mm)\ncolumn-title 8 B field, T\n" +
           RandomNumbers(7, 2, 300),
       "7,0,8,299", "Scan, 2nd"},
  };
  for (const Worksheet& worksheet : sheets) {
    SCOPED_TRACE(worksheet.name);
    ScratchFolder scratch;
    const std::string sheetPath = scratch.Write("sheet.txt", worksheet.sheet);
    const std::string exported = scratch.Path("exported.dat");
    const HostRun exportRun = RunHost({"export", sheetPath, exported, "--block", worksheet.block});
    ASSERT_EQ(exportRun.exitCode, 0u) << exportRun.out << exportRun.err;
    const std::string bytes = ReadBytes(exported);

    const std::string csv = scratch.Path("file.csv");
    const HostRun toCsv = RunProgram("vxtxt.exe", {"to-csv", exported, csv});
    ASSERT_EQ(toCsv.exitCode, 0u) << toCsv.err;
    const std::string back = scratch.Path("back.dat");
    const HostRun fromCsv =
        RunProgram("vxtxt.exe", {"from-csv", csv, back, "--strict", "--title", worksheet.title});
    ASSERT_EQ(fromCsv.exitCode, 0u) << fromCsv.err;
    EXPECT_EQ(fromCsv.err, "");
    EXPECT_EQ(EscapeString(ReadBytes(back)), EscapeString(bytes));

    // And the file reads back as written, by the import's own reading.
    const HostRun check = RunProgram("vxtxt.exe", {"check", exported});
    EXPECT_EQ(check.exitCode, 0u) << check.out << check.err;
  }
}

// NUL opens as a device under any folder and with any extension; read as a
// file it would be empty. A folder does not open as a file at all.
TEST(VxtxtExe, RefusesADeviceOrAFolderAsFile) {
  ScratchFolder scratch;
  std::string folder = scratch.Path("");
  folder.pop_back();  // its closing backslash
  const struct {
    std::string path;
    const char* what;
  } inputs[] = {{"NUL", "a device"}, {folder, "a folder"}};
  for (const auto& input : inputs) {
    for (const char* command : {"dump", "info", "check", "to-csv"}) {
      const HostRun run = RunProgram("vxtxt.exe", {command, input.path});
      EXPECT_EQ(run.exitCode, 2u) << command << " " << input.path;
      EXPECT_EQ(run.out, "") << command << " " << input.path;
      // Standard error ends its lines as standard output does, in LF alone.
      EXPECT_EQ(run.err, "vxtxt: cannot open " + input.path + ": it is " + input.what +
                             ", not a data file\n")
          << command;
    }
  }
}

// What vxtxt.exe tells on standard error ends its lines in LF alone, as
// its standard output: a usage error, a file an import refuses, and of
// several files the one it cannot open.
TEST(VxtxtExe, TellsWhatIsWrongInTheLinesOfStandardOutput) {
  const HostRun usage = RunProgram("vxtxt.exe", {"check", "x.dat", "--bogus"});
  EXPECT_EQ(usage.exitCode, 1u);
  EXPECT_EQ(usage.err.rfind("vxtxt: unknown option --bogus\nusage: vxtxt dump FILE\n", 0), 0u)
      << usage.err;

  ScratchFolder scratch;
  const std::string empty = scratch.Write("empty.dat", "");
  const HostRun refused = RunProgram("vxtxt.exe", {"info", empty});
  EXPECT_EQ(refused.exitCode, 5u);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "vxtxt: " + empty +
                             ": an import refuses this file: it does not contain valid data (no "
                             "line begins with a number)\n");

  const std::string good = scratch.Write("good.dat", "\"Run\"\r\n\"X\"\r\n\"Y\"\r\n1 2\r\n");
  const std::string missing = scratch.Path("missing.dat");
  const HostRun several = RunProgram("vxtxt.exe", {"check", "--summary", good, missing});
  EXPECT_EQ(several.exitCode, 2u);
  EXPECT_EQ(several.out, good +
                             ": summary: 1 data line of 2 values; an import reads every number "
                             "as written\ntotal: 2 files, 1 of them not opened; in the others an "
                             "import reads every number as written\n");
  EXPECT_EQ(several.err, "vxtxt: cannot open " + missing + ": No such file or directory\n");
}

}  // namespace
