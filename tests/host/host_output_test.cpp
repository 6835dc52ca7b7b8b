// vxhost's own contract beyond the trace: the worksheet it prints, how a
// message reaches the console without a display, and its usage errors.
#include <gtest/gtest.h>

#include "expected_messages.h"
#include "escape.h"
#include "files.h"
#include "host_run.h"
#include "trace_events.h"

namespace {

TEST(HostOutput, PrintsTheWorksheetAndTheResult) {
  // In the first column a cell holds its row number from 0; the second adds 0.5 and the third
  // 0.25. --at moves the block, not the values: its first row is printed as row -1 but still holds
  // 0, 0.5 and 0.25.
  std::string path = WriteFixture("table.dat", DataFile(3, 3, "Field \\B", {"X", "Y", ""}));
  HostRun run = RunHost({"import", path, "--silent", "--at", "8,-1"});
  // Titles print escaped; a title line of two quotes gives a single line feed.
  EXPECT_EQ(run.out,
            "title \"Field \\\\B\"\n"
            "column-title 8 \"X\"\n"
            "column-title 9 \"Y\"\n"
            "column-title 10 \"\\n\"\n"
            "row  8    9    10\n"
            " -1  0  0.5  0.25\n"
            "  0  1  1.5  1.25\n"
            "  1  2  2.5  2.25\n"
            "result 0x00000000\n");
  EXPECT_EQ(run.exitCode, 0u) << run.err;
}

TEST(HostOutput, ShortensLongTablesAndMarksEmptyCells) {
  std::string path = WriteFixture("long.dat", DataFile(30, 2));
  // Cells are put row by row, two to a row, so the fourth put is the second cell of row 1, printed
  // as "-". The import goes on and still results in 0.
  HostRun run = RunHost({"import", path, "--silent", "--fail-put", "4"});
  // Of the 30 rows the first ten and the last five are printed, which leaves out 15.
  EXPECT_EQ(run.out,
            "title \"Run\"\n"
            "column-title 0 \"X\"\n"
            "column-title 1 \"Y\"\n"
            "row   0     1\n"
            "  0   0   0.5\n"
            "  1   1     -\n"
            "  2   2   2.5\n"
            "  3   3   3.5\n"
            "  4   4   4.5\n"
            "  5   5   5.5\n"
            "  6   6   6.5\n"
            "  7   7   7.5\n"
            "  8   8   8.5\n"
            "  9   9   9.5\n"
            "... 15 rows left out\n"
            " 25  25  25.5\n"
            " 26  26  26.5\n"
            " 27  27  27.5\n"
            " 28  28  28.5\n"
            " 29  29  29.5\n"
            "result 0x00000000\n");
}

// Rows at both ends of the worksheet's range, the block wrapping from the
// last row to the first, cost the worksheet no more than the cells: with
// the address space used up, every store still succeeds.
TEST(HostOutput, StoresRowsAtTheEndsOfTheRangeWithoutMemoryToSpare) {
  // Title and column titles come first, then 30 rows whose values carry their own number, so that
  // the output shows which data row landed where.
  std::string file = "\"Run\"\n\"X\"\n\"Y\"\n";
  for (int row = 0; row < 30; ++row)
    file += std::to_string(row) + ".25 " + std::to_string(row) + ".75\n";
  std::string path = WriteFixture("wrap.dat", file);
  // Data rows 0 to 7 fill the rows up to 2147483647, and data row 8 continues at -2147483648. The
  // table prints in worksheet order and so begins with 8.25 and ends with 7.75. The extent spans
  // all 4294967296 rows; less the 15 printed, 4294967281 are left out, empty ones included.
  // Neither figure fits a signed 32-bit count.
  HostRun run = RunHost({"import", path, "--silent", "--at", "5,2147483640", "--exhaust-memory"});
  EXPECT_EQ(run.out,
            "title \"Run\"\n"
            "column-title 5 \"X\"\n"
            "column-title 6 \"Y\"\n"
            "        row      5      6\n"
            "-2147483648   8.25   8.75\n"
            "-2147483647   9.25   9.75\n"
            "-2147483646  10.25  10.75\n"
            "-2147483645  11.25  11.75\n"
            "-2147483644  12.25  12.75\n"
            "-2147483643  13.25  13.75\n"
            "-2147483642  14.25  14.75\n"
            "-2147483641  15.25  15.75\n"
            "-2147483640  16.25  16.75\n"
            "-2147483639  17.25  17.75\n"
            "... 4294967281 rows left out\n"
            " 2147483643   3.25   3.75\n"
            " 2147483644   4.25   4.75\n"
            " 2147483645   5.25   5.75\n"
            " 2147483646   6.25   6.75\n"
            " 2147483647   7.25   7.75\n"
            "result 0x00000000\n");
  EXPECT_EQ(run.exitCode, 0u) << run.err;
}

TEST(HostOutput, PrintsMessagesToStandardErrorWithoutADisplay) {
  std::string path = FixtureFolder() + "absent.dat";
  // Even a silent import has its message told. The filter's failure appears in the result line
  // only: vxhost did its own work, so its exit status stays 0.
  HostRun run = RunHost({"import", path, "--silent"});
  EXPECT_EQ(run.out, "title (none)\nno cells\nresult 0x88000002\n");
  EXPECT_EQ(run.err, "vxhost: message: " + EscapeString(ImportNotOpened(path)) + "\n");
  EXPECT_EQ(run.exitCode, 0u);
}

// Without a display the host window is message-only and a progress has
// no window; the last note says whether the host window takes input after
// the call.
TEST(HostOutput, ReportsTheWindowsAfterTheTrace) {
  const std::string path = WriteFixture("windows.dat", DataFile(3, 2));
  HostRun run = RunHost({"import", path, "--silent", "--no-progress", "--report-windows"});
  EXPECT_EQ(run.exitCode, 0u) << run.err;
  const std::vector<std::string> lines = run.OutLines();
  // Must stop the test when it fails, because the next check indexes three lines back from the
  // end.
  ASSERT_GE(lines.size(), 3u) << run.out;
  // Only the last three lines are compared, since the worksheet is printed before them. Without a
  // trace and with --no-progress there is no line about a progress window.
  EXPECT_EQ(Lines({lines.end()[-3], lines.end()[-2], lines.end()[-1]}),
            Lines({"result 0x00000000", "host-window message-only", "host-window enabled"}));
  run = RunHost({"import", path, "--silent", "--trace", "--report-windows"});
  EXPECT_EQ(run.exitCode, 0u) << run.err;
  ASSERT_GE(run.OutLines().size(), 3u) << run.out;
  // With the trace, everything from the result line to the end must match, now with a line for the
  // progress, which has no window here.
  EXPECT_EQ(run.out.substr(run.out.find("result ")),
            Lines({"result 0x00000000", "host-window message-only", "progress-window none",
                   "host-window enabled"}));
}

TEST(HostUsage, RefusesBadCommandLinesWithStatusOne) {
  // The first entry is an empty command line. The others cover an unknown command, a wrong number
  // of files, options that exclude each other, malformed or missing values, an unknown option, and
  // an export without its block or its output file.
  const std::vector<std::vector<std::string>> badLines = {
      {},
      {"frobnicate"},
      {"import"},
      {"import", "a.dat", "b.dat"},
      {"import", "a.dat", "--silent", "--cancel"},
      {"import", "a.dat", "--range", "1,2,3"},
      {"import", "a.dat", "--at", "1"},
      {"import", "a.dat", "--at", "x,1"},
      {"import", "a.dat", "--fail-put", "0"},
      {"import", "a.dat", "--stop-at-update"},
      {"import", "a.dat", "--bogus"},
      {"export", "sheet.txt", "out.dat"},
      {"export", "sheet.txt", "--block", "0,0,1,1"},
      {"exports", "extra"},
  };
  for (const auto& args : badLines) {
    HostRun run = RunHost(args);
    // Joined only to name the failing command line in a test message.
    std::string line;
    for (const std::string& arg : args)
      line += " " + arg;
    // Nothing may reach standard output, so whoever reads it never takes a refusal for a
    // worksheet. Here only the start of the message is checked.
    EXPECT_EQ(run.exitCode, 1u) << line;
    EXPECT_EQ(run.out, "") << line;
    EXPECT_EQ(run.err.rfind("vxhost: ", 0), 0u) << line << ": " << run.err;
  }
}

// The steps are checked before anything runs, display or not.
TEST(DialogKeys, RefusesStepsThatAreNone) {
  // "tab enterr" has a good step before the bad one, and the line is refused as a whole. In the
  // last two entries the step itself is fine, but --dialog-keys cannot go with an option that
  // already settles the dialog.
  const std::vector<std::vector<std::string>> badLines = {
      {"--dialog-keys", "jump"},
      {"--dialog-keys", "tab enterr"},
      {"--dialog-keys", "signal="},
      {"--dialog-keys", "focus=1"},
      {"--dialog-keys"},
      {"--cancel", "--dialog-keys", "esc"},
      {"--silent", "--dialog-keys", "esc"},
  };
  for (const auto& args : badLines) {
    // a.dat is never written as a fixture: these lines are refused before the file matters.
    std::vector<std::string> line{"import", "a.dat"};
    line.insert(line.end(), args.begin(), args.end());
    HostRun run = RunHost(line);
    EXPECT_EQ(run.exitCode, 1u) << args.back();
    EXPECT_EQ(run.out, "") << args.back();
    EXPECT_EQ(run.err.rfind("vxhost: ", 0), 0u) << args.back() << ": " << run.err;
  }
}

}  // namespace
