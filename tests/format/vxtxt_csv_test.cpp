// vxtxt to-csv and from-csv as users and scripts call them: the exact CSV,
// the exact data file, what cannot be held exactly, and exported files
// through CSV and back byte for byte.
#include <gtest/gtest.h>

#include <sched.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "escape.h"
#include "read_fixture.h"
#include "vxtxt_run.h"
#include "vxformat/writer.h"

using vxformat::DataFileWriter;
using vxformat::FormatFixed;
using vxformat::kMaxFixedChars;

namespace {

// A folder for the files one test has vxtxt write, removed with them.
class OutFolder {
 public:
  OutFolder() : path_(NewScratchPath("vxtxt-test-csv", "")) {
    // The folder must exist before a run: vxtxt does not make missing ones, as the tests that
    // write under "missing" expect.
    std::filesystem::create_directory(path_);
  }
  ~OutFolder() {
    // The overload with an error code reports a failed removal instead of throwing, and an
    // exception leaving a destructor would end the whole test program.
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  // Only builds the path, so a test can name a file that is yet to be written or a folder that is
  // missing on purpose.
  std::string Path(const char* name) const { return (path_ / name).string(); }
  // The names of the files in it, for what a run left behind.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    // The order of a directory listing is unspecified, so without sorting the result can be
    // compared with a list of one name at most.
    for (const auto& entry : std::filesystem::directory_iterator(path_))
      names.push_back(entry.path().filename().string());
    return names;
  }

 private:
  std::filesystem::path path_;
};

// Where two long texts first differ, a few bytes of each from there ("" when
// they do not): a diff of megabytes would take the test's memory.
std::string FirstDifference(const std::string& got, const std::string& expected) {
  if (got == expected)
    return "";
  std::size_t at = 0;
  while (at < got.size() && at < expected.size() && got[at] == expected[at])
    ++at;
  return "at byte " + std::to_string(at) + " of " + std::to_string(got.size()) + " (expected " +
         std::to_string(expected.size()) + "): " + EscapeString(got.substr(at, 60)) +
         ", expected " + EscapeString(expected.substr(at, 60));
}

// Rows enough to fill the writer's block several times, each of another
// length, so that block ends fall anywhere in a row.
struct ToCsvCase {
  const char* name;
  std::string file;
  std::string csv;
};

ToCsvCase ManyRows() {
  ToCsvCase c{"rows over many blocks", "\"Run\"\n\"X\"\n\"Y\"\n", "X,Y\r\n"};
  for (int row = 0; row < 30000; ++row) {
    const std::string x = std::to_string(row) + (row % 3 == 0 ? ".5" : "");
    const std::string y = "-" + std::to_string(row % 977) + ".25";
    c.file += x + "\t" + y + "\n";
    c.csv += x + "," + y + "\r\n";
  }
  return c;
}

TEST(VxtxtToCsv, WritesTheRowsAnImportReads) {
  const ToCsvCase cases[] = {
      {"three columns, titles that need quotes",
       "\"Run\"\n\"a,b\"\nsay \"hi\"\n\"7\"\n0.1\t-0\t123456789012345678\t\n2\t3.5\t-4\t\n",
       "\"a,b\",\"say \"\"hi\"\"\",\"7\"\r\n0.1,-0,123456789012345680\r\n"
       "2,3.5,-4\r\n"},
      // The fewest digits that read back as the same double, not 17 of them.
      {"numbers in their shortest text",
       "\"Run\"\n469.1356 0.30000000000000004\n1234567890123456789012345 -0.000001\n",
       "Untitled (X),Untitled "
       "(Y)\r\n469.1356,0.30000000000000004\r\n1.2345678901234568e+24,-1e-06\r\n"},
      {"two columns, a title unset", "\"Run\"\n1 2\n", "Untitled (X),\r\n1,2\r\n"},
      {"what the import makes of odd lines", "\"Run\"\n\"X\"\n\"Y\"\n1 2\n1e5 2\n  3 4\n5\n",
       "X,Y\r\n1,2\r\n1,5\r\n5,0\r\n"},
      ManyRows(),
  };
  for (const auto& c : cases) {
    const DataFile file(c.file);
    EXPECT_EQ(RunVxtxt({"to-csv", file.path()}), (VxtxtRun{0, c.csv, ""})) << c.name;
    OutFolder out;
    EXPECT_EQ(RunVxtxt({"to-csv", file.path(), out.Path("out.csv")}), (VxtxtRun{0, "", ""}))
        << c.name;
    EXPECT_EQ(FirstDifference(WrittenBytes(out.Path("out.csv")), c.csv), "") << c.name;
  }
}

// The processors that this thread, and the programs it starts, may use:
// the first `count` of those it had, until the limit goes.
class ProcessorsLimit {
 public:
  explicit ProcessorsLimit(int count) {
    sched_getaffinity(0, sizeof had_, &had_);
    cpu_set_t fewer;
    CPU_ZERO(&fewer);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
      if (CPU_ISSET(cpu, &had_)) {
        CPU_SET(cpu, &fewer);
        ++taken;
      }
    }
    sched_setaffinity(0, sizeof fewer, &fewer);
  }
  ~ProcessorsLimit() { sched_setaffinity(0, sizeof had_, &had_); }
  ProcessorsLimit(const ProcessorsLimit&) = delete;
  ProcessorsLimit& operator=(const ProcessorsLimit&) = delete;

 private:
  cpu_set_t had_;
};

std::string ShortestOf(const std::string& text) {
  double value = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  char shortest[64];
  return std::string(shortest, std::to_chars(shortest, shortest + sizeof shortest, value).ptr);
}

// Rows enough for many of the chunks that to-csv reads and makes the text
// of on one, two and four processors (and on all of them, in slices), each
// row its own values, some of them of more digits than six decimals hold,
// with lines that are no row among them.
ToCsvCase RowsOfManyChunks(int width) {
  ToCsvCase c{width == 3 ? "three columns of many chunks" : "many chunks", "\"Run\"\n", ""};
  c.csv =
      width == 3 ? "Untitled (X),Untitled (Y),Untitled (Z)\r\n" : "Untitled (X),Untitled (Y)\r\n";
  for (int row = 0; row < 70000; ++row) {
    const std::string values[] = {
        std::to_string(row) + "." + std::to_string(row % 1000),
        "-" + std::to_string(row % 7919) + ".0123456789" + std::to_string(row % 10),
        std::to_string(row * 7) + ".000001"};
    for (int v = 0; v < width; ++v) {
      c.file += (v > 0 ? "\t" : "") + values[v];
      c.csv += (v > 0 ? "," : "") + ShortestOf(values[v]);
    }
    c.file += row % 1000 == 999 ? "\ntext, no row\n" : "\n";
    c.csv += "\r\n";
  }
  return c;
}

TEST(VxtxtToCsv, WritesTheRowsOfEveryChunkInOrderOnAnyProcessors) {
  for (int width : {2, 3}) {
    const ToCsvCase c = RowsOfManyChunks(width);
    const DataFile file(c.file);
    for (int processors : {1, 2, 4, CPU_SETSIZE}) {
      const ProcessorsLimit limit(processors);
      OutFolder out;
      EXPECT_EQ(RunVxtxt({"to-csv", file.path(), out.Path("out.csv")}), (VxtxtRun{0, "", ""}));
      ASSERT_EQ(FirstDifference(WrittenBytes(out.Path("out.csv")), c.csv), "")
          << c.name << " on " << processors << " processors";
    }
  }
}

// Into a pipe whose reader waits before it reads anything, so that the
// writing of the first chunks stops while the next are read and made: no
// chunk's text is made again before it is written.
TEST(VxtxtToCsv, WritesEveryChunkWholeToAReaderThatWaits) {
  const ToCsvCase c = RowsOfManyChunks(2);
  const DataFile file(c.file);
  OutFolder out;
  const ProcessorsLimit limit(4);
  const std::string command = Quoted(VXTXT_PATH) + " to-csv " + Quoted(file.path()) +
                              " | (sleep 0.5; cat) >" + Quoted(out.Path("out.csv"));
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(FirstDifference(WrittenBytes(out.Path("out.csv")), c.csv), "");
}

// An OUT that names the file it reads, by any name, gets the whole CSV: it
// is emptied only once every row is read.
TEST(VxtxtToCsv, WritesOverTheFileItReadsOnlyOnceItIsRead) {
  const ToCsvCase c = RowsOfManyChunks(2);
  OutFolder out;
  const std::string path = out.Path("run.dat");
  const std::string link = out.Path("link.dat");
  for (const std::string& name : {path, link}) {
    ASSERT_TRUE(WriteBytes(path, c.file));
    std::error_code error;
    std::filesystem::remove(link, error);
    std::filesystem::create_hard_link(path, link);
    const ProcessorsLimit limit(1);
    EXPECT_EQ(RunVxtxt({"to-csv", path, name}), (VxtxtRun{0, "", ""}));
    EXPECT_EQ(FirstDifference(WrittenBytes(path), c.csv), "") << name;
  }
}

// OUT through a link: the file it leads to takes the CSV, whole, and the
// link stays a link (a part renamed over the name would replace the link);
// no part is left beside either.
TEST(VxtxtToCsv, WritesThroughALinkToTheFileItLeadsTo) {
  const ToCsvCase c = RowsOfManyChunks(2);
  const DataFile file(c.file);
  OutFolder out;
  const std::string target = out.Path("target.csv");
  const std::string link = out.Path("link.csv");
  ASSERT_TRUE(WriteBytes(target, "earlier"));
  std::filesystem::create_symlink(target, link);
  EXPECT_EQ(RunVxtxt({"to-csv", file.path(), link}), (VxtxtRun{0, "", ""}));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(FirstDifference(WrittenBytes(target), c.csv), "");
  EXPECT_EQ(out.Names().size(), 2u);
}

TEST(VxtxtToCsv, TellsWhatItCannotDo) {
  const DataFile notInFormat("no quote\n");
  EXPECT_EQ(RunVxtxt({"to-csv", notInFormat.path()}),
            (VxtxtRun{3, "", "vxtxt: " + notInFormat.path() + ": not a Varlomet data file\n"}));
  OutFolder out;
  for (const char* bytes : {"", "\"Run\"\n\"X\"\n"}) {
    const DataFile noData(bytes);
    const std::string outPath = out.Path("no-data.csv");
    const std::string told = "vxtxt: " + noData.path() +
                             ": an import refuses this file: it does not contain valid data (no "
                             "line begins with a number)\n";
    EXPECT_EQ(RunVxtxt({"to-csv", noData.path()}), (VxtxtRun{5, "", told})) << bytes;
    EXPECT_EQ(RunVxtxt({"to-csv", noData.path(), outPath}), (VxtxtRun{5, "", told})) << bytes;
    EXPECT_TRUE(out.Names().empty()) << bytes;
  }
  // A file that no read gives its bytes (the process's own memory, where
  // its first page is never mapped).
  EXPECT_EQ(RunVxtxt({"to-csv", "/proc/self/mem", out.Path("mem.csv")}),
            (VxtxtRun{2, "", "vxtxt: cannot read /proc/self/mem: Input/output error\n"}));
  EXPECT_TRUE(out.Names().empty());
  const DataFile file("\"Run\"\n1 2\n");
  // A full disk, as OUT and as standard output, with as many rows as
  // every processor gets some: the write fails on a thread of its own.
  const DataFile many(RowsOfManyChunks(2).file);
  EXPECT_EQ(RunVxtxt({"to-csv", many.path(), "/dev/full"}),
            (VxtxtRun{2, "", "vxtxt: cannot write /dev/full: No space left on device\n"}));
  EXPECT_EQ(RunVxtxt({"to-csv", many.path()}, nullptr, "/dev/full"),
            (VxtxtRun{2, "", "vxtxt: cannot write standard output: No space left on device\n"}));
  const std::string nowhere = out.Path("missing") + "/out.csv";
  EXPECT_EQ(RunVxtxt({"to-csv", file.path(), nowhere}),
            (VxtxtRun{2, "", "vxtxt: cannot write " + nowhere + ": No such file or directory\n"}));
}

// One conversion, run both plainly and with --strict. An empty told means that everything comes
// back; otherwise its size is the count in the strict refusal, so each loss needs an entry of its
// own.
struct FromCsvCase {
  const char* name;
  std::string csv;
  std::vector<std::string> options;
  std::string dataFile;  // CR LF as the export writes it
  // What vxtxt tells on standard error, each line after "vxtxt: CSV: ".
  std::vector<std::string> told;
};

// The file the export writes for "a value too long for a line".
std::string TooLongFile() {
  // FormatFixed fills this buffer and returns the length of the text. Both constructor arguments
  // are evaluated before the string copies from the buffer, so each value is in place in time and
  // the next call may overwrite it.
  char field[kMaxFixedChars + 1];
  std::string file = "\"Untitled (MAIN)\"\r\n\"a\"\r\n\"b\"\r\n";
  // 1e95 takes 96 digits, a point and six decimals, 103 characters; with its tab, 1.000000 and the
  // closing tab the line is 113 long, as the table expects to be told.
  file += std::string(field, FormatFixed(1e95, field)) + "\t1.000000\t\r\n";
  // Here 9 characters come before the value, 308 are the value and one is the closing tab: 318.
  file += "1.000000\t" + std::string(field, FormatFixed(1e300, field)) + "\t\r\n\r\n";
  return file;
}

const FromCsvCase kFromCsvCases[] = {
    {"header row and two columns",
     "time,volt\n0,0.125\n0.5,0.25\n",
     {},
     "\"Untitled "
     "(MAIN)\"\r\n\"time\"\r\n\"volt\"\r\n0.000000\t0.125000\t\r\n0.500000\t0.250000\t\r\n"
     "\r\n",
     {}},
    {"no header row, three columns, CR LF and a main title",
     "1,-2.5,3e2\r\n4,5,6\r\n",
     {"--title", "Field scan"},
     "\"Field scan\"\r\n\"Untitled (X)\"\r\n\"Untitled (Y)\"\r\n\"Untitled (Z)\"\r\n"
     "1.000000\t-2.500000\t300.000000\t\r\n4.000000\t5.000000\t6.000000\t\r\n\r\n",
     {}},
    {"a main title that begins with dashes",
     "1,2\n",
     {"--title", "--strict"},
     "\"--strict\"\r\n\"Untitled (X)\"\r\n\"Untitled (Y)\"\r\n1.000000\t2.000000\t\r\n\r\n",
     {}},
    {"a byte-order mark, quoted fields, blanks and empty lines",
     "\xef\xbb\xbf\"x, mm\",\"y\"\n\n\"1.5\", 2 \n3,4",
     {},
     "\"Untitled (MAIN)\"\r\n\"x, "
     "mm\"\r\n\"y\"\r\n1.500000\t2.000000\t\r\n3.000000\t4.000000\t\r\n\r\n",
     {}},
    {"an empty header name",
     ",b\n1,2\n",
     {},
     "\"Untitled (MAIN)\"\r\n\"Untitled (X)\"\r\n\"b\"\r\n1.000000\t2.000000\t\r\n\r\n",
     {}},
    {"text and empty cells",
     "a,b\n1,x\n,2\n",
     {},
     "\"Untitled (MAIN)\"\r\n\"a\"\r\n\"b\"\r\n1.000000\tx\t\r\nBLANK\t2.000000\t\r\n\r\n",
     {"line 2, column 2: \"x\" is text: written as it is, it reads back as 0",
      "line 3, column 1: the empty cell, written as BLANK, makes a row that begins with no number: "
      "an import skips it, and the rows after it move up"}},
    {"values that six decimals cannot hold",
     "a,b\n1e-7,1.0000001\n-0.0000004,2\n",
     {},
     "\"Untitled "
     "(MAIN)\"\r\n\"a\"\r\n\"b\"\r\n0.000000\t1.000000\t\r\n-0.000000\t2.000000\t\r\n\r\n",
     {"line 2, column 1: \"1e-7\" needs more than six decimals: written as 0.000000, it reads back "
      "as 0",
      "line 2, column 2: \"1.0000001\" needs more than six decimals: written as 1.000000, it reads "
      "back as 1",
      "line 3, column 1: \"-0.0000004\" needs more than six decimals: written as -0.000000, it "
      "reads back as -0"}},
    {"a value too long for a line",
     "a,b\n1e95,1\n1,1e300\n",
     {},
     TooLongFile(),
     {"line 2, column 1: makes the data line 113 characters long, more than the 99 the reader "
      "takes as one line",
      "line 3, column 2: makes the data line 318 characters long, more than the 99 the reader "
      "takes as one line"}},
    {"a first row that makes the file one of two values",
     "1,x,3\n4,5,6\n",
     {},
     "\"Untitled (MAIN)\"\r\n\"Untitled (X)\"\r\n\"Untitled (Y)\"\r\n\"Untitled (Z)\"\r\n"
     "1.000000\tx\t3.000000\t\r\n4.000000\t5.000000\t6.000000\t\r\n\r\n",
     {"line 1, column 1: the first data row counts as 2 values, so an import reads every row as 2 "
      "values",
      "line 1, column 2: \"x\" is text: written as it is, it reads back as 3"}},
    {"titles that cannot come back",
     "\"say \"\"hi\"\"\"," + std::string(120, 'N') + "\n1,2\n",
     {"--title", "Run"},
     "\"Run\"\r\n\"say \"hi\"\"\r\n\"" + std::string(120, 'N') +
         "\"\r\n1.000000\t2.000000\t\r\n\r\n",
     {"line 1, column 1: \"say \\\"hi\\\"\" holds a double quote, which ends the title when the "
      "file is read",
      "line 1, column 2: \"" + std::string(100, 'N') +
          "\"... (120 characters) is longer than the 97 characters a title line holds"}},
    {"a main title that makes the file fail its first line's test",
     "a,b\n1,2\n",
     {"--title", "two\nlines"},
     "\"two\r\nlines\"\r\n\"a\"\r\n\"b\"\r\n1.000000\t2.000000\t\r\n\r\n",
     {"the main title: \"two\\nlines\" holds a line break, which ends the title's line, so the "
      "file fails the first line's test: an import reads it as no data file"}},
    {"Ctrl-Z and zero bytes",
     "\"a\x1a"
     "b\",c\n1,2\n",
     {},
     "\"Untitled (MAIN)\"\r\n\"a\x1a"
     "b\"\r\n\"c\"\r\n1.000000\t2.000000\t\r\n\r\n",
     {"line 1, column 1: \"a\\x1ab\" holds a Ctrl-Z, which ends the file for an import: nothing "
      "after it is read",
      "line 1, column 2: \"c\" lies after a Ctrl-Z, where an import stops reading",
      "line 2, column 1: the row lies after a Ctrl-Z, where an import stops reading"}},
    // The reader ends the text before a Ctrl-Z with a line feed, into which
    // a carriage return just before it melts: line 1 still passes its test.
    {"a carriage return and a Ctrl-Z as the main title",
     "a,b\n1,2\n",
     {"--title", "\r\x1a"},
     "\"\r\x1a\"\r\n\"a\"\r\n\"b\"\r\n1.000000\t2.000000\t\r\n\r\n",
     {"the main title: \"\\r\\x1a\" holds a Ctrl-Z, which ends the file for an import: nothing "
      "after it is read",
      "line 1, column 1: \"a\" lies after a Ctrl-Z, where an import stops reading",
      "line 1, column 2: \"b\" lies after a Ctrl-Z, where an import stops reading",
      "line 2, column 1: the row lies after a Ctrl-Z, where an import stops reading"}},
    // Lines of a CSV ended by CR LF are counted once each.
    {"CR LF line ends and a text cell",
     "a,b\r\n1,2\r\n3,x\r\n",
     {},
     "\"Untitled (MAIN)\"\r\n\"a\"\r\n\"b\"\r\n1.000000\t2.000000\t\r\n3.000000\tx\t\r\n\r\n",
     {"line 3, column 2: \"x\" is text: written as it is, it reads back as 0"}},
    // A line break in quotes is a line of the CSV: the lines after it
    // are told by their own numbers.
    {"line breaks in quoted cells",
     "a,b\n\"1\n\",x\n3,y\n\"q\r\nr\",4\n5,z\n",
     {},
     "\"Untitled "
     "(MAIN)\"\r\n\"a\"\r\n\"b\"\r\n1\r\n\tx\t\r\n3.000000\ty\t\r\nq\r\r\nr\t4.000000\t\r\n"
     "5.000000\tz\t\r\n\r\n",
     {"line 2, column 1: \"1\\n\" holds a line break, which ends the data line",
      "line 4, column 2: \"y\" is text: written as it is, it reads back as 0",
      "line 5, column 1: \"q\\r\\nr\" holds a line break, which ends the data line",
      "line 7, column 1: the row reads back as another row: a line before it that an import skips "
      "or reads as more rows moves it"}},
    {"a Ctrl-Z in the main title",
     "a,b\n1,2\n",
     {"--title", "T\x1a"},
     "\"T\x1a\"\r\n\"a\"\r\n\"b\"\r\n1.000000\t2.000000\t\r\n\r\n",
     {"the main title: \"T\\x1a\" holds a Ctrl-Z, which ends the file for an import: nothing "
      "after it is read, so the file fails the first line's test: an import reads it as no data "
      "file"}},
    {"a Ctrl-Z in a cell ends every row after it too",
     "a,b\n1,x\x1ay\n3,4\n",
     {},
     "\"Untitled (MAIN)\"\r\n\"a\"\r\n\"b\"\r\n1.000000\tx\x1ay\t\r\n3.000000\t4.000000\t\r\n\r\n",
     {"line 2, column 2: \"x\\x1ay\" holds a Ctrl-Z, which ends the file for an import: nothing "
      "after it is read",
      "line 3, column 1: the row lies after a Ctrl-Z, where an import stops reading"}},
    {"a zero byte in a header name",
     std::string("a\0b,c\n1,2\n", 10),
     {},
     std::string("\"Untitled (MAIN)\"\r\n\"a\0b\"\r\n\"c\"\r\n1.000000\t2.000000\t\r\n\r\n", 53),
     {"line 1, column 1: \"a\\x00b\" holds a zero byte, where an import stops reading the line"}},
    {"only a header row",
     "a,b\n",
     {},
     "\"Untitled (MAIN)\"\r\n\"a\"\r\n\"b\"\r\n\r\n",
     {"holds no data rows, so an import finds no valid data in the file"}},
};

// Each line told, then how many there were.
std::string Told(const std::string& csvPath, const std::vector<std::string>& told) {
  std::string text;
  for (const std::string& line : told)
    text += "vxtxt: " + csvPath + ": " + line + "\n";
  if (!told.empty())
    text += "vxtxt: " + csvPath + ": " + std::to_string(told.size()) +
            (told.size() == 1 ? " warning\n" : " warnings\n");
  return text;
}

TEST(VxtxtFromCsv, WritesAsTheExportWritesAndTellsWhatCannotComeBack) {
  for (const FromCsvCase& c : kFromCsvCases) {
    const std::string& expected = c.dataFile;
    const DataFile csv(c.csv, ".csv");
    OutFolder out;
    std::vector<std::string> line = {"from-csv", csv.path(), out.Path("out.dat")};
    line.insert(line.end(), c.options.begin(), c.options.end());
    // Losses are told but do not fail a plain run: the status stays 0 and the file is written in
    // full.
    EXPECT_EQ(RunVxtxt(line), (VxtxtRun{0, "", Told(csv.path(), c.told)})) << c.name;
    EXPECT_EQ(WrittenBytes(out.Path("out.dat")), expected) << c.name;
    // OUT must be alone in the folder, so a temporary file left behind fails the test.
    EXPECT_EQ(out.Names(), std::vector<std::string>{"out.dat"}) << c.name;
  }
}

// With --strict, a CSV of which anything would not come back writes
// nothing, and an OUT that was there stays as it was.
TEST(VxtxtFromCsv, StrictWritesNothingThatCannotComeBack) {
  for (const FromCsvCase& c : kFromCsvCases) {
    const DataFile csv(c.csv, ".csv");
    OutFolder out;
    const std::string outPath = out.Path("out.dat");
    // Known contents tell a refused run, which must leave them, from a successful one, which must
    // replace them.
    ASSERT_TRUE(WriteBytes(outPath, "earlier"));
    std::vector<std::string> line = {"from-csv", csv.path(), outPath, "--strict"};
    line.insert(line.end(), c.options.begin(), c.options.end());
    const VxtxtRun run = RunVxtxt(line);
    if (c.told.empty()) {
      EXPECT_EQ(run, (VxtxtRun{0, "", ""})) << c.name;
      // It is enough that the old bytes are gone, as the plain test checks the exact new ones for
      // the same cases.
      EXPECT_NE(WrittenBytes(outPath), "earlier") << c.name;
    } else {
      // This line comes after the told ones and names OUT, not the CSV. The case with three bad
      // titles gives "3 of the CSV's titles and values".
      const std::string refusal = "vxtxt: " + outPath +
                                  ": not written: " + std::to_string(c.told.size()) +
                                  " of the CSV's titles and values would not read back as "
                                  "written (--strict)\n";
      EXPECT_EQ(run, (VxtxtRun{4, "", Told(csv.path(), c.told) + refusal})) << c.name;
      EXPECT_EQ(WrittenBytes(outPath), "earlier") << c.name;
    }
    EXPECT_EQ(out.Names(), std::vector<std::string>{"out.dat"}) << c.name;
  }
}

// A CSV of two million inexact values tells the first few, then how many.
TEST(VxtxtFromCsv, MaxTellsTheFirstAndTheCountTellsAll) {
  const DataFile csv("a,b\n0.1234567,1\n2,0.7654321\n3,x\n", ".csv");
  OutFolder out;
  const std::string path = csv.path();
  const std::string first =
      "vxtxt: " + path +
      ": line 2, column 1: \"0.1234567\" needs more than six decimals: written as 0.123457, it "
      "reads back as 0.123457\n";
  const VxtxtRun all = RunVxtxt({"from-csv", path, out.Path("all.dat")});
  EXPECT_EQ(all.status, 0);
  ASSERT_EQ(all.err.rfind(first, 0), 0u) << all.err;
  EXPECT_NE(all.err.find("\nvxtxt: " + path + ": 3 warnings\n"), std::string::npos) << all.err;

  EXPECT_EQ(
      RunVxtxt({"from-csv", path, out.Path("one.dat"), "--max", "1"}),
      (VxtxtRun{0, "", first + "vxtxt: " + path + ": 3 warnings, 1 of them shown (--max 1)\n"}));
  EXPECT_EQ(WrittenBytes(out.Path("one.dat")), WrittenBytes(out.Path("all.dat")));
  const VxtxtRun strict =
      RunVxtxt({"from-csv", path, out.Path("strict.dat"), "--max=0", "--strict"});
  EXPECT_EQ(strict,
            (VxtxtRun{4, "",
                      "vxtxt: " + path + ": 3 warnings, 0 of them shown (--max 0)\nvxtxt: " +
                          out.Path("strict.dat") +
                          ": not written: 3 of the CSV's titles and values would not read "
                          "back as written (--strict)\n"}));
}

TEST(VxtxtFromCsv, RefusesACsvThatIsNotOfTwoOrThreeColumns) {
  const struct {
    const char* name;
    std::string csv;
    std::string why;
  } cases[] = {
      {"one column", "a\n1\n", "line 1 has 1 field; a data file holds 2 or 3 columns"},
      {"four columns", "1,2,3,4\n", "line 1 has 4 fields; a data file holds 2 or 3 columns"},
      {"a ragged row", "a,b\n1,2\n\n3,4,5\n", "line 4 has 3 fields where the first row has 2"},
      {"a quote that never closes", "a,b\n1,\"2\n3,4\n",
       "the quoted field that begins on line 2 has no closing double quote"},
      {"nothing", "", "holds no rows"},
      {"empty lines only", "\n\r\n\n", "holds no rows"},
      // As a spreadsheet set to a language with decimal commas saves it.
      {"semicolons and decimal commas", "time;volt\n0,5;1,25\n",
       "line 1 has 1 field; a data file holds 2 or 3 columns; separate the fields with commas, not "
       "semicolons, and write decimals with a full stop"},
      {"semicolons in a later row", "a,b\n1,2\n3;4\n",
       "line 3 has 1 field where the first row has 2; separate the fields with commas, not "
       "semicolons, and write decimals with a full stop"},
  };
  for (const auto& c : cases) {
    const DataFile csv(c.csv, ".csv");
    OutFolder out;
    EXPECT_EQ(RunVxtxt({"from-csv", csv.path(), out.Path("out.dat")}),
              (VxtxtRun{3, "", "vxtxt: " + csv.path() + ": " + c.why + "\n"}))
        << c.name;
    EXPECT_TRUE(out.Names().empty()) << c.name;
  }
  const DataFile csv("a,b\n1,2\n", ".csv");
  OutFolder out;
  const std::string nowhere = out.Path("missing") + "/out.dat";
  EXPECT_EQ(RunVxtxt({"from-csv", csv.path(), nowhere}),
            (VxtxtRun{2, "", "vxtxt: cannot write " + nowhere + ": No such file or directory\n"}));
}

// Random worksheets as the export writes them: numbers with up to six
// decimals (the export's) below 2^33, where six decimals always tell one
// double from its neighbours, integers up to 2^53, titled and untitled
// columns anywhere in the worksheet.
std::string ExportedFile(std::mt19937_64& random, std::string& mainTitle, int rows = 0) {
  const DataFile scratch("");
  std::FILE* file = std::fopen(scratch.path().c_str(), "wb");
  DataFileWriter writer(file);
  const auto title = [&random](std::size_t most) {
    std::string text;
    const std::size_t length = random() % (most + 1);
    for (std::size_t i = 0; i < length; ++i)
      text += " ,;:()abcXYZ01.-"[random() % 16];
    return text;
  };
  mainTitle = random() % 4 == 0 ? "" : title(97);
  writer.MainTitleLine(mainTitle);
  const int columns = 2 + static_cast<int>(random() % 2);
  const int first = static_cast<int>(random() % 6);
  for (int c = 0; c < columns; ++c)
    writer.ColumnTitleLine(random() % 3 == 0 ? "" : title(30), first + c);
  if (rows == 0)
    rows = 1 + static_cast<int>(random() % 200);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const std::int64_t units =
          static_cast<std::int64_t>(random() % 17179869184000000ULL) - 8589934592000000LL;
      switch (random() % 4) {
        case 0:
          writer.NumberField(static_cast<double>(units % 9007199254740992LL));
          break;
        case 1:
          writer.NumberField(random() % 2 ? -0.0 : 0.000001 * static_cast<double>(units % 100));
          break;
        default:
          writer.NumberField(static_cast<double>(units) / 1e6);
          break;
      }
    }
    writer.EndLine();
  }
  writer.EndLine();
  writer.Flush();
  std::fclose(file);
  std::string bytes;
  ReadBytes(scratch.path(), bytes);
  return bytes;
}

TEST(VxtxtCsv, ExportedFilesComeBackByteForByte) {
  std::mt19937_64 random(1105);
  for (int i = 0; i < 40; ++i) {
    std::string mainTitle;
    // The first of more rows than to-csv's chunks and from-csv's batches.
    const DataFile exported(ExportedFile(random, mainTitle, i == 0 ? 30000 : 0));
    std::string bytes;
    ASSERT_TRUE(ReadBytes(exported.path(), bytes));
    SCOPED_TRACE("file " + std::to_string(i) + ": " + EscapeString(bytes.substr(0, 300)));
    OutFolder out;
    const VxtxtRun toCsv = RunVxtxt({"to-csv", exported.path(), out.Path("file.csv")});
    ASSERT_EQ(toCsv, (VxtxtRun{0, "", ""}));
    const VxtxtRun fromCsv = RunVxtxt(
        {"from-csv", out.Path("file.csv"), out.Path("back.dat"), "--strict", "--title", mainTitle});
    ASSERT_EQ(fromCsv, (VxtxtRun{0, "", ""}));
    ASSERT_EQ(FirstDifference(WrittenBytes(out.Path("back.dat")), bytes), "");
  }
}

// A name of megabytes is quoted by its start and its length, not whole,
// one of more bytes than the reader's buffer first holds among them.
TEST(VxtxtFromCsv, QuotesALongTextByItsStart) {
  for (std::size_t length : {1000000, 3000000}) {
    const std::string name(length, 'n');
    const DataFile csv("\"" + name + "\",b\n1,2\n", ".csv");
    OutFolder out;
    const VxtxtRun run = RunVxtxt({"from-csv", csv.path(), out.Path("out.dat")});
    const std::string start = "\"" + std::string(100, 'n') + "\"";
    EXPECT_EQ(run, (VxtxtRun{0, "",
                             Told(csv.path(),
                                  {"line 1, column 1: " + start + "... (" + std::to_string(length) +
                                       " characters) is longer "
                                       "than the 97 characters a title line "
                                       "holds",
                                   "line 1, column 2: \"b\" reads back as " + start})}));
  }
}

// The reader takes the CSV a block of a mebibyte at a time. Records that
// cross the end of the first block, at each of their bytes in turn (a CR
// before its LF, a quote that opens, closes or is doubled, a line break in
// quotes, a comma), read as the same records further from it do: the same
// data file, the same lines told. The rows before them are the same rows
// with more or fewer blanks.
TEST(VxtxtFromCsv, RecordsReadAlikeWhereverTheBufferEnds) {
  const std::string across = "3,4\r\n\"5\",6\r\n\"7\"\"8\",9\n\"a\nb\",1\r\n\"x\"y,2\r10,11\n";
  const std::string tail = "12,13\n14,\"7.0000001\"\n";
  const std::size_t block = 1 << 20;
  const auto csvWith = [&](std::size_t blanks) {
    std::string bytes = "a,b\n";
    for (int row = 0; row < 2000; ++row)
      bytes += "1," + std::string(500, ' ') + "2\n";
    return bytes + "1," + std::string(blanks, ' ') + "2\n" + across + tail;
  };
  const std::string away = csvWith(0);
  ASSERT_LT(away.size(), block);
  const DataFile awayFile(away, ".csv");
  OutFolder out;
  const VxtxtRun awayRun = RunVxtxt({"from-csv", awayFile.path(), out.Path("away.dat")});
  ASSERT_EQ(awayRun.status, 0) << awayRun.err;
  ASSERT_NE(awayRun.err, "");
  const std::size_t acrossAt = away.size() - across.size() - tail.size();
  for (std::size_t last = 0; last < across.size(); ++last) {
    // Byte `last` of the records is the last byte of the block.
    const std::string bytes = csvWith(block - 1 - last - acrossAt);
    ASSERT_EQ(bytes[block - 1], across[last]);
    const DataFile file(bytes, ".csv");
    VxtxtRun run = RunVxtxt({"from-csv", file.path(), out.Path("edge.dat")});
    for (std::size_t at; (at = run.err.find(file.path())) != std::string::npos;)
      run.err.replace(at, file.path().size(), awayFile.path());
    ASSERT_EQ(run, awayRun) << "byte " << last << " of " << EscapeString(across);
    ASSERT_EQ(
        FirstDifference(WrittenBytes(out.Path("edge.dat")), WrittenBytes(out.Path("away.dat"))), "")
        << "byte " << last;
  }
}

// A CSV that no read gives its bytes is told so, and writes nothing: the
// rows before a failed read are not the CSV.
TEST(VxtxtFromCsv, TellsACsvThatCannotBeRead) {
  OutFolder out;
  EXPECT_EQ(RunVxtxt({"from-csv", "/proc/self/mem", out.Path("out.dat")}),
            (VxtxtRun{2, "", "vxtxt: cannot read /proc/self/mem: Input/output error\n"}));
  EXPECT_TRUE(out.Names().empty());
}

// Titles that spell numbers stay titles through CSV and back.
TEST(VxtxtCsv, TitlesThatReadAsNumbersComeBack) {
  const std::string bytes = "\"Run\"\r\n\"12\"\r\n\"-3.5\"\r\n1.000000\t2.000000\t\r\n\r\n";
  const DataFile exported(bytes);
  OutFolder out;
  ASSERT_EQ(RunVxtxt({"to-csv", exported.path(), out.Path("file.csv")}), (VxtxtRun{0, "", ""}));
  EXPECT_EQ(WrittenBytes(out.Path("file.csv")), "\"12\",\"-3.5\"\r\n1,2\r\n");
  ASSERT_EQ(RunVxtxt({"from-csv", out.Path("file.csv"), out.Path("back.dat"), "--strict", "--title",
                      "Run"}),
            (VxtxtRun{0, "", ""}));
  EXPECT_EQ(EscapeString(WrittenBytes(out.Path("back.dat"))), EscapeString(bytes));
}

}  // namespace
