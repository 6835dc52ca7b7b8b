// The filter in a host that is not built on our runtime, as the worksheet
// host in the field is not: plainhost.exe, a plain Win32 program, loads
// vx~txtio.dll, calls each entry point and reports every window the filter
// shows, under the display that scripts/test provides (Xvfb). Whatever the
// way out, each message box belongs to the host window (or, for a refused
// entry, to the dialog) and is captioned with the host's name, the range
// dialog is owned by the host window and centred on it with every label
// readable, the progress window is the host's, and an export shows the
// wait cursor and gives the cursor back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expected_messages.h"
#include "display.h"
#include "escape.h"
#include "files.h"
#include "host_run.h"
#include "trace_events.h"

namespace {

const auto* const kDisplay = testing::AddGlobalTestEnvironment(new NeedsDisplay);

constexpr char kProgram[] = "plainhost.exe";

std::string MessageFrom(const std::string& owner, const std::string& text) {
  return "message owner=" + owner + " caption=\"plainhost\" text=" + EscapeString(text);
}

// The host's own lines about the range dialog as it opened.
Events DialogOpened() {
  return {"dialog owner=host centred-on-host", "label \"First Row\" fits",
          "label \"Last Row\" fits",           "label \"First Column\" fits",
          "label \"Last Column\" fits",        "label \"Enter rows and columns\" fits"};
}

Events NothingImported(const std::string& result) {
  return {"title (none)", "cells 0", "result " + result};
}

void ExpectLines(const HostRun& run, const Events& expected, const std::string& name) {
  EXPECT_EQ(run.exitCode, 0u) << name << "\n" << run.err;
  EXPECT_EQ(run.out, Lines(expected)) << name;
}

struct ImportCase {
  const char* name;
  std::string path;
  std::vector<std::string> options;
  Events expected;  // after the two queries
};

TEST(PlainHost, EveryWayOutOfAnImport) {
  ScratchFolder scratch;
  const std::string missing = scratch.Path("missing.dat");
  const std::string notInFormat = scratch.Write("plain.dat", "no quotes\n1 2\n");
  const std::string noData = scratch.Write("titles.dat", DataFile(0, 2));
  const std::string seven = scratch.Write("seven.dat", DataFile(7, 2));
  const std::string long2 = scratch.Write("long.dat", DataFile(130, 2));
  const std::string stored = "title \"Run\"\ncolumn-title 0 \"X\"\ncolumn-title 1 \"Y\"";
  const ImportCase cases[] = {
      {"a file that does not open",
       missing,
       {"--silent"},
       Events{MessageFrom("host", ImportNotOpened(missing))} + NothingImported("0x88000002")},
      {"a file not in the format",
       notInFormat,
       {"--silent"},
       Events{MessageFrom("host", ImportNotInFormat(notInFormat))} + NothingImported("0x88000002")},
      {"a file without data",
       noData,
       {},
       Events{MessageFrom("host", ImportNoData(noData))} + NothingImported("0x88000004")},
      {"the dialog cancelled", seven, {}, DialogOpened() + NothingImported("0x00000000")},
      {"a range the driver refuses",
       seven,
       {"--dialog", "0,7,1,2"},
       DialogOpened() + Events{MessageFrom("host", kBadFirstRow)} + NothingImported("0x00000000")},
      {"an entry that is no number",
       seven,
       {"--dialog", "1,x,1,2"},
       DialogOpened() +
           Events{MessageFrom("dialog", RangeEntryNotAWholeNumber()), "dialog-left-open"} +
           NothingImported("0x00000000")},
      {"an entry beyond the field's bounds",
       seven,
       {"--dialog", "1,7,1,10000000"},
       DialogOpened() + Events{MessageFrom("dialog", RangeEntryOutOfRange()), "dialog-left-open"} +
           NothingImported("0x00000000")},
      {"the whole file through the dialog, with progress",
       long2,
       {"--dialog", "1,130,1,2"},
       DialogOpened() + Events{"progress-open owner=host shown",
                               Progress(38, ImportProgressText(49, 1)),
                               Progress(76, ImportProgressText(99, 1)), "progress-close", stored,
                               "cells 260", "result 0x00000000"}},
      {"a silent import stopped from the progress window",
       long2,
       {"--silent", "--stop-at-update", "1"},
       Events{"progress-open owner=host shown", Progress(38, ImportProgressText(49, 1)),
              "progress-close", stored, "cells 100", "result 0x00000000"}},
  };
  for (const ImportCase& c : cases) {
    std::vector<std::string> args = {"import", c.path};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ExpectLines(RunProgram(kProgram, args), Queries() + c.expected, c.name);
  }
}

struct ExportCase {
  const char* name;
  std::string sheet;
  std::string block;
  std::vector<std::string> options;
  std::string out;
  Events expected;
  const char* written;  // the file's bytes, or null when none may be made
};

TEST(PlainHost, EveryWayOutOfAnExport) {
  ScratchFolder scratch;
  const std::string sheet = "title T\ncolumn-title 0 A\nnumber 0 0 1.5\nnumber 1 0 2\n";
  const std::string unmade = scratch.Path("none\\out.dat");
  const ExportCase cases[] = {
      {"a block written whole",
       sheet,
       "0,0,1,0",
       {},
       scratch.Path("whole.dat"),
       {"cursor wait", "cursor back", "result 0"},
       "\"T\"\r\n\"A\"\r\n\"Untitled (Y)\"\r\n1.500000\t2.000000\t\r\n\r\n"},
      {"a cell that cannot be fetched",
       sheet + "fail 1 0\n",
       "0,0,1,0",
       {},
       scratch.Path("fetch.dat"),
       {"cursor wait", "cursor back", "result 1"},
       "\"T\"\r\n\"A\"\r\n\"Untitled (Y)\"\r\n1.500000\t\r\n\r\n"},
      {"a block one column wide",
       sheet,
       "0,0,0,0",
       {},
       scratch.Path("narrow.dat"),
       {MessageFrom("host", kExportWrongWidth), "cursor back", "result 1"},
       nullptr},
      {"a window handle that is no window",
       sheet,
       "0,0,1,0",
       {"--bad-window"},
       scratch.Path("stale.dat"),
       {"cursor back", "result 1"},
       nullptr},
      {"a file that cannot be made",
       sheet,
       "0,0,1,0",
       {},
       unmade,
       {MessageFrom("host", ExportNotOpened(unmade)), "cursor back", "result 1"},
       nullptr},
  };
  for (const ExportCase& c : cases) {
    std::vector<std::string> args = {"export", scratch.Write("sheet.txt", c.sheet), c.out,
                                     "--block", c.block};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ExpectLines(RunProgram(kProgram, args), c.expected, c.name);
    if (c.written != nullptr)
      EXPECT_EQ(ReadFileBytes(c.out).value_or("(none)"), c.written) << c.name;
    else
      EXPECT_FALSE(FileExists(c.out)) << c.name;
  }
}

TEST(PlainHost, TheCapabilityEntryPoints) {
  ExpectLines(RunProgram(kProgram, {"capabilities"}),
              {"_IsImportableData 1", "_IsImportablePage 0", "_ImportPage 0"}, "capabilities");
}

}  // namespace
