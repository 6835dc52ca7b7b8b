// Every way out of an import, through the real filter in our host: each case
// runs `vxhost import FILE ... --trace` and compares the whole trace, so the
// order of the calls, the messages, the result, and (through vxhost's own
// checks, which add events) the restored resource handle and the closed
// file are all checked at once.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

#include "expected_messages.h"
#include "files.h"
#include "host_run.h"
#include "trace_events.h"

namespace {

constexpr unsigned long kBadFile = 0x88000002;
constexpr unsigned long kNoData = 0x88000004;

// Titles, the progress window and stores of a silent import of a whole
// DataFile at (column, row), the progress events inserted by Interleave.
Events WholeImport(int rows, int values, int column, int row,
                   const std::vector<std::pair<int, std::string>>& updates,
                   const std::vector<int>& failing = {}) {
  static const char* kTitles[] = {"X", "Y", "Z"};
  Events events = Queries() + Events{Title("Run")};
  for (int k = 0; k < values; ++k)
    events.push_back(ColumnTitle(column + k, kTitles[k]));
  events.push_back("progress-open");
  return events + Interleave(Stores(rows, values, column, row, failing), updates) +
         Events{"progress-close", Result(0)};
}

std::vector<int> Range(int first, int last) {
  std::vector<int> numbers;
  for (int n = first; n <= last; ++n)
    numbers.push_back(n);
  return numbers;
}

std::string CommaList(const std::vector<int>& numbers) {
  std::string text;
  for (int n : numbers)
    text += (text.empty() ? "" : ",") + std::to_string(n);
  return text;
}

struct TraceCase {
  const char* name;
  std::optional<std::string> content;  // none: the file does not exist
  std::vector<std::string> options;
  std::function<Events(const std::string& path)> expected;
  // What vxhost tells the console beside the trace.
  const char* err = "";
};

const std::vector<int> kFailingSome = {1, 50, 120};
const std::vector<int> kFailingAll = Range(1, 120);

const TraceCase kCases[] = {
    {"MissingFile",
     std::nullopt,
     {"--silent"},
     [](const std::string& path) {
       return Queries() + Events{Message(ImportNotOpened(path)), Result(kBadFile)};
     }},
    {"NotInFormat",
     "Run 1\n1 2\n",
     {"--silent"},
     [](const std::string& path) {
       return Queries() + Events{Message(ImportNotInFormat(path)), Result(kBadFile)};
     }},
    {"EmptyFile",
     "",
     {"--silent"},
     [](const std::string& path) {
       return Queries() + Events{Message(ImportNoData(path)), Result(kNoData)};
     }},
    {"TitlesOnly",
     "\"Run\"\n\"X\"\n\"Y\"\n\n",
     {"--silent"},
     [](const std::string& path) {
       return Queries() + Events{Message(ImportNoData(path)), Result(kNoData)};
     }},
    // No data is found before the dialog would open: the message, and no
    // dialog (without a display its failing to open would end the import
    // quietly with 0 instead).
    {"EmptyFileNotSilent",
     "",
     {},
     [](const std::string& path) {
       return Queries() + Events{Message(ImportNoData(path)), Result(kNoData)};
     }},
    {"TitlesOnlyNotSilent",
     "\"Run\"\n\"X\"\n\"Y\"\n\"Z\"\n",
     {},
     [](const std::string& path) {
       return Queries() + Events{Message(ImportNoData(path)), Result(kNoData)};
     }},
    // Without a display the range dialog cannot open: the import ends as
    // if it had been cancelled, having written nothing, and vxhost says
    // why beside the trace.
    {"DialogCannotOpen",
     DataFile(3, 2),
     {},
     [](const std::string&) { return Queries() + Events{Result(0)}; },
     "vxhost: the range dialog needs a display; without one, import with --silent\n"},
    {"TwoValuesAt",
     DataFile(3, 2),
     {"--silent", "--at", "3,7"},
     [](const std::string&) { return WholeImport(3, 2, 3, 7, {}); }},
    // 75 cells: fewer than 100 stored, so no update.
    {"ThreeValuesAt",
     DataFile(25, 3),
     {"--silent", "--at", "2,10"},
     [](const std::string&) { return WholeImport(25, 3, 2, 10, {}); }},
    // A last line without a line feed reads as if it had one: "1 1.5" at
    // the end gives y 1.5, not 0 ...
    {"LastLineWithoutLineFeed",
     DataFile(1, 2) + "1 1.5",
     {"--silent"},
     [](const std::string&) { return WholeImport(2, 2, 0, 0, {}); }},
    // ... a three-value file's first data line, last and without one,
    // passes the three-value test ...
    {"OnlyLineOfThreeWithoutLineFeed",
     DataFile(0, 3) + "0 0.5 0.25",
     {"--silent"},
     [](const std::string&) { return WholeImport(1, 3, 0, 0, {}); }},
    // ... and a later one keeps its z.
    {"LastLineOfThreeWithoutLineFeed",
     DataFile(2, 3) + "2 2.5 2.25",
     {"--silent"},
     [](const std::string&) { return WholeImport(3, 3, 0, 0, {}); }},
    // A Ctrl-Z ends the file for reading, for both passes.
    {"CtrlZEndsTheData",
     DataFile(3, 2) + "\x1a" + "3 3.5\n4 4.5\n",
     {"--silent", "--at", "3,7"},
     [](const std::string&) { return WholeImport(3, 2, 3, 7, {}); }},
    {"HundredCells",
     DataFile(50, 2),
     {"--silent"},
     [](const std::string&) {
       return WholeImport(50, 2, 0, 0, {{100, Progress(100, ImportProgressText(49, 1))}});
     }},
    {"SixtyLines",
     DataFile(60, 2),
     {"--silent"},
     [](const std::string&) {
       return WholeImport(60, 2, 0, 0, {{100, Progress(83, ImportProgressText(49, 1))}});
     }},
    {"HundredTwentyFiveLines",
     DataFile(125, 2),
     {"--silent"},
     [](const std::string&) {
       return WholeImport(125, 2, 0, 0,
                          {{100, Progress(40, ImportProgressText(49, 1))},
                           {200, Progress(80, ImportProgressText(99, 1))}});
     }},
    {"StopAtFirstUpdate",
     DataFile(125, 2),
     {"--silent", "--stop-at-update", "1"},
     [](const std::string&) {
       Events stores = Stores(125, 2, 0, 0);
       stores.resize(100);
       return Queries() +
              Events{Title("Run"), ColumnTitle(0, "X"), ColumnTitle(1, "Y"), "progress-open"} +
              stores + Events{Progress(40, ImportProgressText(49, 1)), "progress-close", Result(0)};
     }},
    {"NoProgressWindow",
     DataFile(60, 2),
     {"--silent", "--no-progress"},
     [](const std::string&) {
       return Queries() + Events{Title("Run"), ColumnTitle(0, "X"), ColumnTitle(1, "Y")} +
              Stores(60, 2, 0, 0) + Events{Result(0)};
     }},
    // Failed stores are not counted: the 100th store is the 102nd call,
    // the cell at row 50, column 1.
    {"SomeStoresFail",
     DataFile(60, 2),
     {"--silent", "--fail-put", CommaList(kFailingSome)},
     [](const std::string&) {
       return WholeImport(60, 2, 0, 0, {{102, Progress(83, ImportProgressText(50, 1))}},
                          kFailingSome);
     }},
    {"AllStoresFail",
     DataFile(60, 2),
     {"--silent", "--fail-put", CommaList(kFailingAll)},
     [](const std::string&) { return WholeImport(60, 2, 0, 0, {}, kFailingAll); }},
};

// A failing case names itself instead of showing its bytes.
void PrintTo(const TraceCase& c, std::ostream* out) {
  *out << c.name;
}

class ImportTrace : public testing::TestWithParam<TraceCase> {};

TEST_P(ImportTrace, PrintsExactlyTheExpectedEvents) {
  const TraceCase& c = GetParam();
  std::string path = FixtureFolder() + c.name + ".dat";
  if (c.content)
    WriteFixture(std::string(c.name) + ".dat", *c.content);
  HostRun run = TraceImport(path, c.options);
  EXPECT_EQ(run.out, Lines(c.expected(path))) << run.err;
  EXPECT_EQ(run.exitCode, 0u) << run.err;
  EXPECT_EQ(run.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(WaysOut, ImportTrace, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TraceCase>& info) {
                           return std::string(info.param.name);
                         });

// However long the path, each message shows it whole and goes on after it:
// cut at some buffer's size, it would lose its closing quote or its second
// line.
TEST(ImportMessages, ShowLongPathsInFull) {
  ScratchFolder scratch;
  const std::string folder = scratch.LongFolder(1300);
  const std::string missing = folder + "missing.dat";
  const std::string notInFormat = folder + "run.dat";
  const std::string empty = folder + "empty.dat";
  WriteBytes(notInFormat, "Run\n1 2\n");
  WriteBytes(empty, "");
  const struct {
    std::string path;
    std::string message;
    unsigned long result;
  } cases[] = {
      {missing, ImportNotOpened(missing), kBadFile},
      {notInFormat, ImportNotInFormat(notInFormat), kBadFile},
      {empty, ImportNoData(empty), kNoData},
  };
  for (const auto& c : cases) {
    HostRun run = TraceImport(c.path, {"--silent"});
    EXPECT_EQ(run.out, Lines(Queries() + Events{Message(c.message), Result(c.result)})) << run.err;
    EXPECT_EQ(run.exitCode, 0u) << run.err;
  }
}

// Arrays of 2 MB each cannot be had once vxhost has used up the address
// space: the filter says so, gives everything back and the host lives on.
std::string OutOfMemoryFile() {
  return DataFile(256 * 1024, 2);
}

TEST(ImportOutOfMemory, ReportsTheFileAndReturnsNoData) {
  std::string path = WriteFixture("huge.dat", OutOfMemoryFile());
  HostRun run = RunHost({"import", path, "--silent", "--exhaust-memory", "--trace"});
  Events expected = Queries() + Events{Message(ImportNoMemory(path)), Result(kNoData)};
  EXPECT_EQ(run.out, Lines(expected));
  EXPECT_EQ(run.exitCode, 0u) << run.err;
}

// Each way out, run many times in one process, leaves no handle behind and
// no memory beyond the heap's own slack (a leaked column array of this
// file alone would be 480 KB a run).
TEST(RepeatedImports, LeaveNoHandleOrMemoryBehind) {
  struct Case {
    std::string name, content;
    std::vector<std::string> options;
  } cases[] = {
      {"whole.dat", DataFile(30000, 2), {"--silent"}},
      {"stopped.dat", DataFile(30000, 2), {"--silent", "--stop-at-update", "1"}},
      {"missing.dat", "", {"--silent"}},
      {"badformat.dat", "Run\n", {"--silent"}},
      {"nodata.dat", "\"Run\"\n", {"--silent"}},
      {"nomemory.dat", OutOfMemoryFile(), {"--silent", "--exhaust-memory"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path =
        c.name == "missing.dat" ? FixtureFolder() + c.name : WriteFixture(c.name, c.content);
    std::vector<std::string> args = {"import", path, "--trace", "--repeat", "20"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    HostRun run = RunHost(args);
    ASSERT_EQ(run.exitCode, 0u) << run.out << run.err;
    std::vector<std::string> lines = run.OutLines();
    ASSERT_FALSE(lines.empty());
    long handles = 0;
    long long memory = 0;
    ASSERT_EQ(std::sscanf(lines.back().c_str(), "repeat-growth handles %ld memory %lld", &handles,
                          &memory),
              2)
        << lines.back();
    EXPECT_EQ(handles, 0);
    EXPECT_LT(memory, 256 * 1024);
  }
}

TEST(Exports, ListsTheFiveEntryPointsByOrdinalAndTheirAnswers) {
  HostRun run = RunHost({"exports"});
  EXPECT_EQ(run.out,
            "2 _IsImportableData\n"
            "3 _ImportData\n"
            "4 _IsImportablePage\n"
            "5 _ImportPage\n"
            "6 _ExportData\n"
            "_IsImportableData(0) = 1\n"
            "_IsImportablePage(0) = 0\n");
  EXPECT_EQ(run.exitCode, 0u) << run.err;
}

}  // namespace
