// The export as the host drives it: vxhost.exe loads a worksheet file into
// vx~sheet.dll and calls _ExportData of vx~txtio.dll; the trace and the
// bytes of the file written are compared exactly.
#include <gtest/gtest.h>
#include <windows.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "escape.h"
#include "expected_messages.h"
#include "files.h"
#include "host_run.h"
#include "trace_events.h"

namespace {

// The trace of an export that wrote its file, every cell fetched or not.
const char kWritten[] = "wait-begin\nwait-end\nresult 0\n";
const char kWrittenFetchFailed[] = "wait-begin\nwait-end\nresult 1\n";

std::string MessageLine(const std::string& text) {
  return "message " + EscapeString(text) + "\n";
}

std::string WidthTrace() {
  return MessageLine(kExportWrongWidth) + "result 1\n";
}

// The trace of an export that ends with a message, shown while the wait
// cursor is on.
std::string MessageTrace(const std::string& message) {
  return "wait-begin\n" + MessageLine(message) + "wait-end\nresult 1\n";
}

// The worksheet statements that give every cell of the block the number 1,
// and the data line that each of its rows is written as.
std::string Ones(int firstColumn, int lastColumn, int firstRow, int lastRow) {
  std::string sheet;
  for (int row = firstRow; row <= lastRow; ++row)
    for (int column = firstColumn; column <= lastColumn; ++column)
      sheet += "number " + std::to_string(column) + " " + std::to_string(row) + " 1\n";
  return sheet;
}

std::string OnesLine(int columns) {
  std::string line;
  for (int column = 0; column < columns; ++column)
    line += "1.000000\t";
  return line + "\n";
}

struct Exported {
  HostRun run;
  std::string file;  // the bytes written, when there is a file to read
  bool exists = false;
};

// Writes the worksheet file, exports the block to OUT (with vxhost's
// further options) and reads OUT back.
Exported Export(const ScratchFolder& scratch, const std::string& sheet, const std::string& block,
                const std::string& out, const std::vector<std::string>& options = {}) {
  const std::string sheetPath = scratch.Write("sheet.txt", sheet);
  Exported exported;
  std::vector<std::string> args = {"export", sheetPath, out, "--block", block, "--trace"};
  args.insert(args.end(), options.begin(), options.end());
  exported.run = RunHost(args);
  exported.exists = FileExists(out);
  if (exported.exists)
    exported.file = ReadFileBytes(out).value_or("");
  return exported;
}

Exported Export(const ScratchFolder& scratch, const std::string& sheet, const std::string& block) {
  return Export(scratch, sheet, block, scratch.Path("out.txt"));
}

// The message that an export gives for its file, made from the file's path.
using MessageFor = std::function<std::string(const std::string& path)>;

// Exports the block and expects the file whole, every cell fetched, and no
// message, or the one `message` gives.
void ExpectWritten(const std::string& sheet, const std::string& block, const std::string& file,
                   const MessageFor& message = nullptr) {
  ScratchFolder scratch;
  Exported exported = Export(scratch, sheet, block);
  const std::string out = scratch.Path("out.txt");
  EXPECT_EQ(exported.run.out, message ? MessageTrace(message(out)) : kWritten) << exported.run.err;
  EXPECT_EQ(exported.file, Crlf(file));
}

// The worksheet of the example: titled, column 0 titled, column 1 not.
const char kExampleSheet[] =
    "title Run 4\n"
    "column-title 0 Time\n"
    "number 0 0 1\n"
    "number 1 0 2.5\n"
    "number 0 1 2\n"
    "number 1 1 -3\n";

const char kExampleFile[] =
    "\"Run 4\"\n"
    "\"Time\"\n"
    "\"Untitled (Y)\"\n"
    "1.000000\t2.500000\t\n"
    "2.000000\t-3.000000\t\n"
    "\n";

TEST(ExportFile, WritesTheExampleByteForByte) {
  ScratchFolder scratch;
  Exported exported = Export(scratch, kExampleSheet, "0,0,1,1");
  EXPECT_EQ(exported.run.out, kWritten) << exported.run.err;
  EXPECT_EQ(exported.run.exitCode, 0u);
  EXPECT_EQ(exported.file, Crlf(kExampleFile));
}

TEST(ExportFile, CornersInAnyOrderGiveTheSameFile) {
  for (const char* block : {"1,1,0,0", "1,0,0,1", "0,1,1,0"}) {
    SCOPED_TRACE(block);
    ExpectWritten(kExampleSheet, block, kExampleFile);
  }
}

TEST(ExportFile, ThreeColumnsOfASingleRow) {
  const char sheet[] =
      "title T\n"
      "column-title 5 A\n"
      "column-title 6 B\n"
      "column-title 7 C\n"
      "number 5 9 1\n"
      "number 6 9 2\n"
      "number 7 9 3\n"
      "number 5 10 4\n";
  ExpectWritten(sheet, "7,9,5,9", "\"T\"\n\"A\"\n\"B\"\n\"C\"\n1.000000\t2.000000\t3.000000\t\n\n");
}

TEST(ExportFile, OverwritesAnExistingFile) {
  ScratchFolder scratch;
  const std::string out = scratch.Write("out.txt", std::string(5000, 'x'));
  Exported exported = Export(scratch, kExampleSheet, "0,0,1,1", out);
  EXPECT_EQ(exported.run.out, kWritten) << exported.run.err;
  EXPECT_EQ(exported.file, Crlf(kExampleFile));
}

TEST(ExportWidth, OnlyTwoOrThreeColumnsAreExported) {
  // One column, four, four in reverse, and corners whose difference does
  // not fit a signed 32-bit integer.
  for (const char* block : {"0,0,0,5", "2,0,2,0", "0,0,3,5", "3,5,0,0", "0,0,10,0",
                            "-2147483648,0,2147483647,0", "2147483647,0,-2147483647,1"}) {
    SCOPED_TRACE(block);
    ScratchFolder scratch;
    Exported exported = Export(scratch, kExampleSheet, block);
    EXPECT_EQ(exported.run.out, WidthTrace()) << exported.run.err;
    EXPECT_FALSE(exported.exists);
  }
}

// The width comes first: arguments that would fail the later checks, a
// worksheet included, change nothing about it.
TEST(ExportWidth, IsCheckedBeforeTheArguments) {
  for (const char* block : {"0,0,0,5", "0,0,3,5"}) {
    SCOPED_TRACE(block);
    ScratchFolder scratch;
    Exported exported = Export(scratch, kExampleSheet, block, scratch.Path("out.txt"),
                               {"--null-sheet", "--bad-window", "--host-values", "0,0"});
    EXPECT_EQ(exported.run.out, WidthTrace()) << exported.run.err;
    EXPECT_EQ(exported.run.exitCode, 0u);
    EXPECT_FALSE(exported.exists);
  }
}

// Through vxhost, each argument that the host could get wrong: refused
// without a message or a wait cursor, and no file made.
TEST(ExportArguments, FailedChecksAreSilentAndMakeNoFile) {
  const std::vector<std::vector<std::string>> cases = {
      {"--host-values", "0,1"},
      {"--host-values", "1,0"},
      {"--bad-window"},
      {"--null-sheet"},
  };
  for (const auto& options : cases) {
    SCOPED_TRACE(options[0] + (options.size() > 1 ? " " + options[1] : ""));
    ScratchFolder scratch;
    Exported exported = Export(scratch, kExampleSheet, "0,0,1,1", scratch.Path("out.txt"), options);
    EXPECT_EQ(exported.run.out, "result 1\n") << exported.run.err;
    EXPECT_EQ(exported.run.exitCode, 0u);
    EXPECT_FALSE(exported.exists);
  }
  ScratchFolder scratch;
  Exported exported = Export(scratch, kExampleSheet, "0,0,1,1", "");
  EXPECT_EQ(exported.run.out, "result 1\n") << exported.run.err;
  EXPECT_EQ(exported.run.exitCode, 0u);
}

TEST(ExportTitles, UntitledColumnsAreNamedByTheirOwnIndex) {
  struct Case {
    std::string sheet;
    std::string block;
    std::string titleLines;
    std::string dataLine;
  };
  const std::string ones2 = OnesLine(2);
  const std::string ones3 = OnesLine(3);
  const Case cases[] = {
      {Ones(0, 2, 0, 0), "0,0,2,0",
       "\"Untitled (MAIN)\"\n\"Untitled (X)\"\n\"Untitled (Y)\"\n\"Untitled (Z)\"\n", ones3},
      {"title S\n" + Ones(1, 3, 0, 0), "1,0,3,0",
       "\"S\"\n\"Untitled (Y)\"\n\"Untitled (Z)\"\n\"Untitled ([)\"\n", ones3},
      {Ones(3, 5, 0, 0), "3,0,5,0",
       "\"Untitled (MAIN)\"\n\"Untitled ([)\"\n\"Untitled (\\)\"\n\"Untitled (])\"\n", ones3},
      // A titled column among untitled ones changes none of their names.
      {"column-title 4 Mid\n" + Ones(3, 5, 0, 0), "3,0,5,0",
       "\"Untitled (MAIN)\"\n\"Untitled ([)\"\n\"Mid\"\n\"Untitled (])\"\n", ones3},
      {Ones(8, 9, 0, 0), "8,0,9,0", "\"Untitled (MAIN)\"\n\"Untitled (`)\"\n\"Untitled (a)\"\n",
       ones2},
      // 88 plus the index, modulo 256: column 167 is byte 255.
      {Ones(166, 167, 0, 0), "166,0,167,0",
       "\"Untitled (MAIN)\"\n\"Untitled (\xfe)\"\n\"Untitled (\xff)\"\n", ones2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    ExpectWritten(c.sheet, c.block, c.titleLines + c.dataLine + "\n");
  }
  // Column -88 is byte 0, which ends its title for the reader: the name is
  // written all the same, and told.
  ExpectWritten(
      Ones(-89, -88, 0, 0), "-89,0,-88,0",
      "\"Untitled (MAIN)\"\n\"Untitled (\xff)\"\n\"Untitled (" + std::string(1, '\0') + ")\"\n" +
          ones2 + "\n",
      [](const std::string& path) { return ExportTitleNotReadBack("worksheet column -88", path); });
}

TEST(ExportTitles, TitlesAreWrittenAsTheyCome) {
  // Quotes, tabs and bytes above 127 unchanged; a line feed inside a title
  // leaves the text stream as CR LF like every other; the longest titles
  // that fit the reader's line (97 characters) whole.
  const std::string longSheetTitle(97, 'm');
  const std::string longColumnTitle(97, 'c');
  const std::string sheet = "title " + longSheetTitle + "\n" +
                            "column-title 0 a \\\"quoted\\\"\\tand\\ncut \\xe9\n"
                            "column-title 1 " +
                            longColumnTitle + "\n" + Ones(0, 1, 0, 0);
  // The quotes and the line break end the first column's title for the
  // reader, and the title lines after it move: told.
  ExpectWritten(
      sheet, "0,0,1,0",
      "\"" + longSheetTitle + "\"\n\"a \"quoted\"\tand\ncut \xe9\"\n\"" + longColumnTitle + "\"\n" +
          OnesLine(2) + "\n",
      [](const std::string& path) { return ExportTitleNotReadBack("worksheet column 0", path); });
  ExpectWritten(
      "title " + longSheetTitle + "\ncolumn-title 1 " + longColumnTitle + "\n" + Ones(0, 1, 0, 0),
      "0,0,1,0",
      "\"" + longSheetTitle + "\"\n\"Untitled (X)\"\n\"" + longColumnTitle + "\"\n" + OnesLine(2) +
          "\n");
}

// Titles longer than the reader's line are written whole as well, up to
// the most that the worksheet library's buffers hold (99 and 255
// characters), and the export tells the first title that does not come
// back: a worksheet title that long fails the file's first-line test, so
// that the numbers do not come back either; a column title that long
// reads as several lines, whose pieces take the title lines after it.
TEST(ExportTitles, TitlesTooLongForTheReaderAreWrittenAndTold) {
  const std::string longest(99, 'm');
  const std::string longestColumn(255, 'c');
  const std::string fits(97, 'f');
  const std::string ones = Ones(1, 2, 0, 0);
  const struct {
    std::string sheet;
    std::string titleLines;
    std::string which;
    unsigned long long values;
  } cases[] = {
      {"title " + longest + "\n", "\"" + longest + "\"\n\"Untitled (Y)\"\n\"Untitled (Z)\"\n",
       "the worksheet", 2},
      {"title " + fits + "m\ncolumn-title 2 " + longestColumn + "\n",
       "\"" + fits + "m\"\n\"Untitled (Y)\"\n\"" + longestColumn + "\"\n", "the worksheet", 2},
      {"column-title 1 " + longestColumn + "\n",
       "\"Untitled (MAIN)\"\n\"" + longestColumn + "\"\n\"Untitled (Z)\"\n", "worksheet column 1",
       0},
      // A Ctrl-Z ends the file for the reader where it stands.
      {"title T\\x1ail\n", "\"T\x1ail\"\n\"Untitled (Y)\"\n\"Untitled (Z)\"\n", "the worksheet", 2},
      {"column-title 2 Z\\x1a\n", "\"Untitled (MAIN)\"\n\"Untitled (Y)\"\n\"Z\x1a\"\n",
       "worksheet column 2", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.which);
    ExpectWritten(
        c.sheet + ones, "1,0,2,0", c.titleLines + OnesLine(2) + "\n", [&](const std::string& path) {
          return c.values == 0 ? ExportTitleNotReadBack(c.which, path)
                               : ExportTitleAndValuesNotReadBack(c.which, c.values, 0, path);
        });
  }
  // A column title of 98 characters makes a line of 101 with its quotes:
  // its title still reads whole, and the line feed left over takes the Z
  // title's place, which a block of two columns does not use.
  ExpectWritten("title " + fits + "\ncolumn-title 2 " + fits + "c\n" + ones, "1,0,2,0",
                "\"" + fits + "\"\n\"Untitled (Y)\"\n\"" + fits + "c\"\n" + OnesLine(2) + "\n");
}

TEST(ExportCells, EveryTypeCodeWritesItsField) {
  // Column 0 numbers the rows; column 1 holds the case.
  const char* cases[][2] = {
      {"code 1 0 0", "UNDEF"},
      {"text 1 1 1 one", "one"},
      {"text 1 2 15 fifteen", "fifteen"},
      {"code 1 3 16", "UNDEF"},
      {"resolve 1 4 number 3.5", "3.500000"},
      {"resolve 1 5 text 1 later", "later"},
      {"resolve 1 6 code 18", "BLANK"},
      {"resolve 1 7 code 17", "UNDEF"},
      {"resolve 1 8 code 255", "MISSING"},
      {"code 1 9 18", "BLANK"},
      {"code 1 10 19", "UNDEF"},
      {"code 1 11 21", "UNDEF"},
      {"number 1 12 -0.25", "-0.250000"},
      {"code 1 13 23", "UNDEF"},
      {"code 1 14 31", "UNDEF"},
      {"text 1 15 32 thirty-two", "thirty-two"},
      {"code 1 16 33", "UNDEF"},
      {"code 1 17 254", "UNDEF"},
      {"code 1 18 255", "MISSING"},
      {"# nothing at 1 19", "BLANK"},
      {"text 1 20 32 a\\tb\\\"c\\\\d", "a\tb\"c\\d"},
      {"text 1 21 1 ", ""},
  };
  std::string sheet = "title Codes\n";
  std::string expected = "\"Codes\"\n\"Untitled (X)\"\n\"Untitled (Y)\"\n";
  int row = 0;
  for (const auto& c : cases) {
    sheet += "number 0 " + std::to_string(row) + " " + std::to_string(row) + "\n" + c[0] + "\n";
    expected += std::to_string(row) + ".000000\t" + c[1] + "\t\n";
    ++row;
  }
  expected += "\n";
  ExpectWritten(sheet, "0,0,1," + std::to_string(row - 1), expected);
}

TEST(ExportCells, NumbersInFixedPointWithSixDecimals) {
  const char* cases[][2] = {
      {"0", "0.000000"},
      {"-0", "-0.000000"},
      {"2.5", "2.500000"},
      {"-3", "-3.000000"},
      {"123456789.123456789", "123456789.123457"},
      // The decimals round the double's exact value, halves to even.
      {"0.0078125", "0.007812"},
      {"0.0000005", "0.000000"},
      {"-2.5e-7", "-0.000000"},
      // All integer digits, exact, never an exponent.
      {"1e23", "99999999999999991611392.000000"},
      {"1.7976931348623157e308",
       "17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955"
       "86327668781715404589535143824642343213268894641827684675467035375169860499105765512820762"
       "45490090389328944075868508455133942304583236903222948165808559332123348274797826204144723"
       "168738177180919299881250404026184124858368.000000"},
      {"-inf", "-inf"},
      {"inf", "inf"},
      {"nan", "nan"},
  };
  std::string sheet;
  std::string expected = "\"Untitled (MAIN)\"\n\"Untitled (X)\"\n\"Untitled (Y)\"\n";
  int row = 0;
  for (const auto& c : cases) {
    sheet += "number 0 " + std::to_string(row++) + " " + c[0] + "\n";
    expected += std::string(c[1]) + "\tBLANK\t\n";
  }
  expected += "\n";
  // The longest number's line is too long for the reader, and no infinity
  // or not-a-number reads back: the file is written, and that is told.
  ExpectWritten(sheet, "0,0,1," + std::to_string(row - 1), expected,
                [](const std::string& path) { return ExportValuesLost(4, 9, path); });
}

// Thousands of values that a conversion of its own would most likely get
// wrong, against printf's "%f" of the same doubles: halves of the seventh
// decimal (odd numbers of 128ths), values that round up into a new digit,
// the signed zeros, subnormals, the largest magnitudes and random bit
// patterns; the infinities and not-a-number keep their words.
TEST(ExportCells, AnEdgeSetIsPrintfByteForByte) {
  std::vector<double> values = {0.0,
                                -0.0,
                                5e-324,
                                -5e-324,
                                2.2250738585072009e-308,
                                DBL_MIN,
                                1e300,
                                -1e300,
                                DBL_MAX,
                                -DBL_MAX,
                                0.9999995,
                                9.9999996,
                                999999.9999999,
                                -99.99999951,
                                4.9e-7,
                                -2.5e-7,
                                1e23,
                                2147483647.9999995,
                                4294967296.5,
                                1e15};
  std::mt19937_64 random(20261228);
  for (int i = 0; i < 2000; ++i) {
    const std::uint64_t odd = (random() >> (20 + random() % 40)) | 1;
    values.push_back((i % 2 ? -1.0 : 1.0) * static_cast<double>(odd) / 128.0);
    const std::uint64_t digits = random() % 100000000000ULL;
    values.push_back(static_cast<double>(digits) / 1e6 + 4.9999999e-7);
    std::uint64_t bits = random();
    double any;
    std::memcpy(&any, &bits, sizeof any);
    if (std::isfinite(any))
      values.push_back(any);
  }
  std::string sheet;
  std::string expected = "\"Untitled (MAIN)\"\n\"Untitled (X)\"\n\"Untitled (Y)\"\n";
  char text[400];
  int row = 0;
  // The largest magnitudes make lines too long for the reader, which
  // reads each as several rows: that line's numbers and every one after it
  // do not come back at their rows; the export tells how many and from
  // which row.
  int firstLost = -1;
  auto count = [&](const std::string& line, int valuesLost) {
    if ((line.size() + 1 > 100 || valuesLost > 0) && firstLost < 0)
      firstLost = row;
  };
  for (double value : values) {
    std::snprintf(text, sizeof text, "%.17g", value);
    sheet += "number 0 " + std::to_string(row) + " " + text + "\n";
    std::snprintf(text, sizeof text, "%f", value);
    std::string line = std::string(text) + "\t";
    std::snprintf(text, sizeof text, "%.17g", -value);
    sheet += "number 1 " + std::to_string(row) + " " + text + "\n";
    std::snprintf(text, sizeof text, "%f", -value);
    line += std::string(text) + "\t";
    count(line, 0);
    expected += line + "\n";
    ++row;
  }
  for (const char* word : {"inf", "-inf", "nan", "-nan"}) {
    sheet += "number 0 " + std::to_string(row) + " " + word + "\n";
    sheet += "number 1 " + std::to_string(row) + " 1\n";
    const std::string line = std::string(word) + "\t1.000000\t";
    count(line, 1);
    expected += line + "\n";
    ++row;
  }
  expected += "\n";
  const unsigned long long lost = 2ULL * static_cast<unsigned long long>(row - firstLost);
  ExpectWritten(sheet, "0,0,1," + std::to_string(row - 1), expected,
                [lost, firstLost](const std::string& path) {
                  return ExportValuesLost(lost, firstLost, path);
                });
}

TEST(ExportCells, AFailedFetchEndsOnlyItsRow) {
  // Three columns, three rows; the cell at column c, row r holds 10 r + c.
  std::string numbers;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      numbers += "number " + std::to_string(c) + " " + std::to_string(r) + " " +
                 std::to_string(10 * r + c) + "\n";
  const std::string titles =
      "\"Untitled (MAIN)\"\n\"Untitled (X)\"\n\"Untitled (Y)\"\n\"Untitled (Z)\"\n";
  const std::string row0 = "0.000000\t1.000000\t2.000000\t\n";
  const std::string row2 = "20.000000\t21.000000\t22.000000\t\n";
  const std::string everyCell =
      "fail 0 0\nfail 1 0\nfail 2 0\nfail 0 1\nfail 1 1\nfail 2 1\nfail 0 2\nfail 1 2\nfail 2 2\n";
  // A row cut short still reads back what it holds; an empty one is no
  // row, so the rows after it move up, and one that holds a single number
  // as the first data line makes the file one of two values: told.
  const struct {
    std::string failures;
    std::string file;
    MessageFor message;
  } cases[] = {
      {"fail 0 1\n", titles + row0 + "\n" + row2 + "\n",
       [](const std::string& path) { return ExportValuesLost(3, 1, path); }},
      {"fail 1 1\n", titles + row0 + "10.000000\t\n" + row2 + "\n", nullptr},
      {"fail 2 1\n", titles + row0 + "10.000000\t11.000000\t\n" + row2 + "\n", nullptr},
      {"fail 1 0\nfail 0 2\n", titles + "0.000000\t\n10.000000\t11.000000\t12.000000\t\n\n\n",
       [](const std::string& path) { return ExportValuesNotReadBack(1, 0, path); }},
      {everyCell, titles + "\n\n\n\n",
       [](const std::string& path) { return ExportRowsNotReadBack(0, path); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failures);
    ScratchFolder scratch;
    Exported exported = Export(scratch, numbers + c.failures, "0,0,2,2");
    const std::string out = scratch.Path("out.txt");
    EXPECT_EQ(exported.run.out, c.message ? MessageTrace(c.message(out)) : kWrittenFetchFailed)
        << exported.run.err;
    EXPECT_EQ(exported.file, Crlf(c.file));
  }
}

// What the file cannot give back, by the reader's rules: an infinity or
// not-a-number, which the reader takes for no number; a line longer than
// the reader's limit, which it reads as several rows; a cell without a
// number first in its row, which makes the row no data line, or in the
// first row of three columns, which makes the file one of two; a Ctrl-Z,
// which ends the file for the reader. The file is written as ever; one
// message counts the numbers that do not come back at their rows, from the
// first row that does not, and the result is 1.
TEST(ExportReadBack, NumbersThatCannotComeBackAreCountedFromTheFirst) {
  const struct {
    const char* what;
    std::string cells;  // over the block 0,5 to 2,8 of ones (or 0,5 to 1,8)
    int lastColumn;
    unsigned long long values;
    int firstRow;
  } cases[] = {
      {"an infinity last in its row", "number 2 7 inf\n", 2, 1, 7},
      // Its letters take the places of the row's separators.
      {"an infinity in the middle", "number 1 7 inf\n", 2, 2, 7},
      // The row is no data line: its numbers and every one after it.
      {"not-a-number first", "number 0 6 nan\n", 2, 9, 6},
      // The line reads as two rows: its third number, then every one after.
      {"three columns of 1e26", "number 0 6 1e26\nnumber 1 6 1e26\nnumber 2 6 1e26\n", 2, 7, 6},
      {"a blank in the middle of the first row", "code 1 5 18\n", 2, 4, 5},
      {"text first in the first row of two columns", "text 0 5 1 x\n", 1, 7, 5},
      {"a marker first in a later row", "code 0 7 255\n", 1, 3, 7},
      {"a Ctrl-Z in a text", "text 1 6 1 a\\x1a\n", 2, 7, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder scratch;
    Exported exported = Export(scratch, Ones(0, c.lastColumn, 5, 8) + c.cells,
                               "0,5," + std::to_string(c.lastColumn) + ",8");
    EXPECT_EQ(exported.run.out,
              MessageTrace(ExportValuesLost(c.values, c.firstRow, scratch.Path("out.txt"))))
        << exported.run.err;
    EXPECT_TRUE(exported.exists);
  }
  // 3 x 33 characters and the line feed: exactly the limit.
  const std::string threeFit = "number 0 5 2e24\nnumber 1 5 2e24\nnumber 2 5 2e24\n";
  ExpectWritten(threeFit, "0,5,2,5",
                "\"Untitled (MAIN)\"\n\"Untitled (X)\"\n\"Untitled (Y)\"\n\"Untitled (Z)\"\n"
                "1999999999999999966445568.000000\t1999999999999999966445568.000000\t"
                "1999999999999999966445568.000000\t\n\n");
}

// Titles that do not read back as the worksheet has them: quotes in the
// worksheet's title end it early; a line break in a column's title moves
// the title lines after it.
TEST(ExportReadBack, TitlesThatCannotComeBackAreTold) {
  ExpectWritten(
      "title He said \\\"hi\\\"\n" + Ones(0, 1, 0, 0), "0,0,1,0",
      "\"He said \"hi\"\"\n\"Untitled (X)\"\n\"Untitled (Y)\"\n" + OnesLine(2) + "\n",
      [](const std::string& path) { return ExportTitleNotReadBack("the worksheet", path); });
  ExpectWritten(
      "column-title 1 two\\nlines\n" + Ones(0, 2, 0, 0), "0,0,2,0",
      "\"Untitled (MAIN)\"\n\"Untitled (X)\"\n\"two\nlines\"\n\"Untitled (Z)\"\n" + OnesLine(3) +
          "\n",
      [](const std::string& path) { return ExportTitleNotReadBack("worksheet column 1", path); });
}

// Three columns of 1e26, a line too long for the reader, are written as
// the format says, every digit.
TEST(ExportReadBack, TheFileIsWrittenAsEver) {
  const std::string big = "100000000000000004764729344.000000\t";
  ExpectWritten(
      "number 0 0 1\nnumber 1 0 2\nnumber 2 0 3\n"
      "number 0 1 1e26\nnumber 1 1 1e26\nnumber 2 1 1e26\n",
      "0,0,2,1",
      "\"Untitled (MAIN)\"\n\"Untitled (X)\"\n\"Untitled (Y)\"\n\"Untitled (Z)\"\n"
      "1.000000\t2.000000\t3.000000\t\n" +
          big + big + big + "\n\n",
      [](const std::string& path) { return ExportValuesLost(1, 1, path); });
}

// A file that could not be written is told as such, and nothing more.
TEST(ExportReadBack, AFailedWriteIsTheOneMessage) {
  ScratchFolder scratch;
  const std::string full = "Z:\\dev\\full";
  Exported exported =
      Export(scratch, "number 0 0 inf\ntitle " + std::string(99, 't') + "\n", "0,0,1,0", full);
  EXPECT_EQ(exported.run.out, MessageTrace(ExportNotWritten(full))) << exported.run.err;
}

TEST(ExportPath, APathThatCannotBeOpenedShowsTheOpenMessage) {
  ScratchFolder scratch;
  for (const std::string& out : {scratch.Path("missing\\out.txt"), scratch.Path("")}) {
    SCOPED_TRACE(out);
    Exported exported = Export(scratch, kExampleSheet, "0,0,1,1", out);
    EXPECT_EQ(exported.run.out, MessageTrace(ExportNotOpened(out))) << exported.run.err;
    EXPECT_FALSE(FileExists(scratch.Path("missing")));
  }
}

// However long the path, the message shows it whole and goes on after it:
// a message cut at some buffer's size would lose its closing quote.
TEST(ExportPath, MessagesShowLongPathsInFull) {
  ScratchFolder scratch;
  const std::string folder = scratch.LongFolder(1300);
  const std::string missing = folder + "missing\\out.txt";
  Exported notOpened = Export(scratch, kExampleSheet, "0,0,1,1", missing);
  EXPECT_EQ(notOpened.run.out, MessageTrace(ExportNotOpened(missing))) << notOpened.run.err;

  std::string full = "Z:\\dev";
  while (full.size() < 1300)
    full += "\\..\\dev";
  full += "\\full";
  Exported notWritten = Export(scratch, kExampleSheet, "0,0,1,1", full);
  EXPECT_EQ(notWritten.run.out, MessageTrace(ExportNotWritten(full))) << notWritten.run.err;

  const std::string out = folder + "out.txt";
  Exported lost = Export(scratch, "number 0 0 nan\n", "0,0,1,0", out);
  EXPECT_EQ(lost.run.out, MessageTrace(ExportValuesLost(1, 0, out))) << lost.run.err;
  EXPECT_EQ(lost.file, Crlf("\"Untitled (MAIN)\"\n\"Untitled (X)\"\n\"Untitled (Y)\"\n"
                            "nan\tBLANK\t\n\n"));
}

// Exports over out.txt, which holds "kept\n" and which this process holds
// open with `share` meanwhile: the export cannot open it, says so, and
// leaves it as it was.
void ExpectHeldFileLeftAsItWas(DWORD share, DWORD attributes) {
  ScratchFolder scratch;
  const std::string out = scratch.Write("out.txt", "kept\n");
  ASSERT_TRUE(SetFileAttributesA(out.c_str(), attributes));
  HANDLE held = CreateFileA(out.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Exported exported = Export(scratch, kExampleSheet, "0,0,1,1", out);
  CloseHandle(held);
  EXPECT_EQ(exported.run.out, MessageTrace(ExportNotOpened(out))) << exported.run.err;
  EXPECT_EQ(ReadBytes(out), "kept\n");
}

TEST(ExportPath, AFileInUseIsLeftAsItWas) {
  ExpectHeldFileLeftAsItWas(0, FILE_ATTRIBUTE_NORMAL);
}

// The read-only attribute alone does not stop an account that may write to
// any file (wine run as root, as scripts/test may be); a reader that shares
// the file for reading only stops every account.
TEST(ExportPath, AReadOnlyFileIsLeftAsItWas) {
  ExpectHeldFileLeftAsItWas(FILE_SHARE_READ, FILE_ATTRIBUTE_READONLY);
}

TEST(ExportPath, AFullDiskIsReportedAsAWriteFailure) {
  ScratchFolder scratch;
  const std::string full = "Z:\\dev\\full";
  Exported exported = Export(scratch, kExampleSheet, "0,0,1,1", full);
  EXPECT_EQ(exported.run.out, MessageTrace(ExportNotWritten(full))) << exported.run.err;
}

// The import's trace of what it wrote into the worksheet: its title and
// column-title events, and each put with its value as a double.
struct ImportedSheet {
  std::vector<std::string> titles;
  std::vector<std::string> puts;  // "C R" of each put, in order
  std::vector<double> values;
  std::string result;
};

ImportedSheet Import(const std::string& file) {
  HostRun run = RunHost({"import", file, "--silent", "--trace"});
  ImportedSheet sheet;
  std::istringstream lines(run.out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("title ", 0) == 0 || line.rfind("column-title ", 0) == 0) {
      sheet.titles.push_back(line);
    } else if (line.rfind("put ", 0) == 0) {
      std::istringstream fields(line.substr(4));
      std::string column, row, value;
      fields >> column >> row >> value;
      sheet.puts.push_back(column + " " + row);
      sheet.values.push_back(std::strtod(value.c_str(), nullptr));
    } else if (line.rfind("result ", 0) == 0) {
      sheet.result = line;
    }
  }
  return sheet;
}

TEST(ExportRoundTrip, NumbersReadBackRoundedToSixDecimals) {
  // Each case: the block's cells by rows, and the six-decimal text that
  // each reads back as; the block lies away from column and row 0, the
  // import puts it at 0,0.
  struct Case {
    int columns;
    std::vector<std::vector<const char*>> cells;  // pairs of written, read back
  };
  const Case cases[] = {
      {2,
       {{"0.5", "0.5", "12.25", "12.25"},
        {"-1.0000004", "-1", "3.14159265358979", "3.141593"},
        {"1234567.891", "1234567.891", "-0.0000004", "0"},
        {"1e10", "10000000000", "0.0000025", "0.000003"}}},
      {3,
       {{"1", "1", "-2.5", "-2.5", "3.0000005", "3.000001"},
        {"0.1", "0.1", "999999.9999996", "1000000", "-7.125", "-7.125"}}},
      {3, {{"42", "42", "0.000001", "0.000001", "-0.000001", "-0.000001"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns);
    std::string sheet = "title Round trip\n";
    std::vector<std::string> titles = {"title " + EscapeString("Round trip")};
    for (int column = 0; column < c.columns; ++column) {
      sheet +=
          "column-title " + std::to_string(column + 4) + " level " + std::to_string(column) + "\n";
      titles.push_back("column-title " + std::to_string(column) + " " +
                       EscapeString("level " + std::to_string(column)));
    }
    std::vector<std::string> puts;
    std::vector<double> values;
    for (size_t row = 0; row < c.cells.size(); ++row) {
      for (int column = 0; column < c.columns; ++column) {
        sheet += "number " + std::to_string(column + 4) + " " + std::to_string(row + 7) + " " +
                 c.cells[row][2 * column] + "\n";
        puts.push_back(std::to_string(column) + " " + std::to_string(row));
        values.push_back(std::strtod(c.cells[row][2 * column + 1], nullptr));
      }
    }
    ScratchFolder scratch;
    const std::string block =
        "4,7," + std::to_string(3 + c.columns) + "," + std::to_string(6 + c.cells.size());
    Exported exported = Export(scratch, sheet, block);
    ASSERT_EQ(exported.run.out, kWritten) << exported.run.err;

    ImportedSheet imported = Import(scratch.Path("out.txt"));
    EXPECT_EQ(imported.result, "result 0x00000000");
    EXPECT_EQ(Lines(imported.titles), Lines(titles));
    EXPECT_EQ(Lines(imported.puts), Lines(puts));
    EXPECT_EQ(imported.values, values);
  }
}

// The words written for cells without a number read back by the reader's
// rules: in the first column they make the row no data line, so the rows
// after it move up; in a later column they read as 0; in the first row of
// three columns they leave two numbers, so the file reads as two columns.
// What moves or drops a number is told; a word that reads as 0 in its own
// place loses no number.
TEST(ExportRoundTrip, MarkersReadBackByTheReadersRules) {
  const struct {
    const char* what;
    std::string sheet;
    std::string block;
    std::vector<std::string> puts;
    std::vector<double> values;
    MessageFor message;
  } cases[] = {
      {"blank in the first column",
       "number 0 0 1\nnumber 1 0 2\nnumber 1 1 5\nnumber 0 2 3\nnumber 1 2 4\n",
       "0,0,1,2",
       {"0 0", "1 0", "0 1", "1 1"},
       {1, 2, 3, 4},
       [](const std::string& path) { return ExportValuesLost(3, 1, path); }},
      {"missing in the second column",
       "number 0 0 1\ncode 1 0 255\nnumber 0 1 3\nnumber 1 1 4\n",
       "0,0,1,1",
       {"0 0", "1 0", "0 1", "1 1"},
       {1, 0, 3, 4},
       nullptr},
      {"blank in the first row of three columns",
       "number 0 0 1\nnumber 2 0 3\nnumber 0 1 4\nnumber 1 1 5\nnumber 2 1 6\n",
       "0,0,2,1",
       {"0 0", "1 0", "0 1", "1 1"},
       {1, 0, 4, 5},
       [](const std::string& path) { return ExportValuesLost(2, 0, path); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder scratch;
    Exported exported = Export(scratch, c.sheet, c.block);
    const std::string out = scratch.Path("out.txt");
    ASSERT_EQ(exported.run.out, c.message ? MessageTrace(c.message(out)) : kWritten)
        << exported.run.err;
    ImportedSheet imported = Import(scratch.Path("out.txt"));
    EXPECT_EQ(imported.result, "result 0x00000000");
    EXPECT_EQ(Lines(imported.puts), Lines(c.puts));
    EXPECT_EQ(imported.values, c.values);
  }
}

}  // namespace
