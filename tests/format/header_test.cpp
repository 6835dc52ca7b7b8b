// The header scan: the first-line test, the titles by line number, the line
// pieces as the titles and counts show them, and the three-value test.
#include "vxformat/datafile.h"
#include "escape.h"
#include "read_checks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

using vxformat::IsNumericChar;
using vxformat::IsThreeValueLine;
using vxformat::NUMERIC_CHARS;

namespace {

std::string Repeat(char c, std::size_t count) {
  return std::string(count, c);
}

std::string Repeat(const std::string& text, std::size_t count) {
  std::string repeated;
  for (std::size_t i = 0; i < count; ++i)
    repeated += text;
  return repeated;
}

TEST(IsNumericChar, IsTrueForExactlyTheThirteenCharacters) {
  for (int c = 0; c < 256; ++c) {
    const bool listed = c != 0 && std::strchr(NUMERIC_CHARS, c) != nullptr;
    EXPECT_EQ(IsNumericChar(static_cast<unsigned char>(c)), listed) << "byte " << c;
  }
}

struct FirstLineCase {
  const char* what;
  std::string bytes;
  int result;
  std::string mainTitle;  // when the scan accepts the file
};

void PrintTo(const FirstLineCase& c, std::ostream* out) {
  *out << c.what << ": " << EscapeString(c.bytes);
}

TEST(ScanHeader, FirstLineTest) {
  const FirstLineCase cases[] = {
      {"empty file", "", 1, kUnwritten},
      // With the final-line mend a lone quote reads as "\"\n" and passes.
      {"single quote", "\"", 1, "\n"},
      {"quoted, LF", "\"Run 1\"\n", 1, "Run 1"},
      {"quoted, CR LF", "\"Run 1\"\r\n", 1, "Run 1"},
      // The final line is read as if it ended in LF.
      {"quoted, no LF", "\"Run 1\"", 1, "Run 1"},
      {"quoted, lone CR at the end", "\"Run 1\"\r", 1, "Run 1"},
      {"quoted, then Ctrl-Z", "\"Run 1\"\x1a\"more\"\n", 1, "Run 1"},
      {"quoted, CR CR LF", "\"Run 1\"\r\r\n", 0, ""},
      {"blank after the closing quote", "\"Run 1\" \n", 0, ""},
      {"no quotes", "Run 1\n", 0, ""},
      {"byte-order mark first", "\xEF\xBB\xBF\"Run 1\"\n", 0, ""},
      {"blank first", " \"Run 1\"\n", 0, ""},
      {"numbers first", "1 2\n", 0, ""},
      {"quote and LF", "\"\n", 1, "\n"},
      {"two quotes and LF", "\"\"\n", 1, "\n"},
      {"unclosed title keeps the rest", "\"Run\"1\"\n", 1, "Run"},
      // A zero byte ends the text: "\"a" has a quote before its last character.
      {"zero byte", Bytes("\"a\0\"\n", 5), 1, "a"},
      {"97-character title", "\"" + Repeat('t', 97) + "\"\n", 1, Repeat('t', 97)},
      {"98-character title", "\"" + Repeat('t', 98) + "\"\n", 0, ""},
      {"120 characters, quote as 99th", "\"" + Repeat('t', 97) + "\"" + Repeat('u', 21) + "\n", 1,
       Repeat('t', 97)},
      {"120 characters, no quote as 99th", "\"" + Repeat('t', 119) + "\"\n", 0, ""},
  };
  for (const FirstLineCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c));
    const ImportRead read = ReadAsImport(c.bytes);
    EXPECT_EQ(read.scanResult, c.result);
    if (c.result == 1) {
      EXPECT_STREQ(read.info.mainTitle, c.mainTitle.c_str());
      EXPECT_EQ(read.info.dataLineCount, 0);
    } else {
      EXPECT_STREQ(read.info.mainTitle, kUnwritten);
    }
  }
}

// What the scan found of the titles and the data, compared whole so that a
// failure shows every field of both.
struct Titles {
  std::string x, y, z;
  int dataLines;
};

bool operator==(const Titles& a, const Titles& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.dataLines == b.dataLines;
}

void PrintTo(const Titles& t, std::ostream* out) {
  *out << "x " << EscapeString(t.x) << ", y " << EscapeString(t.y) << ", z " << EscapeString(t.z)
       << ", " << t.dataLines << " data lines";
}

Titles TitlesOf(const ImportRead& read) {
  return {read.info.xTitle, read.info.yTitle, read.info.zTitle, read.info.dataLineCount};
}

struct TitleCase {
  const char* what;
  std::string lines;  // from line 2 on
  Titles titles;      // the last four fields of a row in the table
};

void PrintTo(const TitleCase& c, std::ostream* out) {
  *out << c.what << ": " << EscapeString(c.lines);
}

TEST(ScanHeader, TitlesByLineNumberAndFirstCharacter) {
  const std::string hundred = Repeat('a', 100);
  const TitleCase cases[] = {
      {"quoted titles", "\"X\"\n\"Y\"\n\"Z\"\n", "X", "Y", "Z", 0},
      {"unquoted titles keep blanks", "Sample A\n  B \nC\n", "Sample A", "  B ", "C", 0},
      {"CR LF and a lone CR", "\"X\"\r\nA\rB\r\n\"Z\r\n", "X", "A\rB", "Z\n", 0},
      {"empty line 2 writes nothing", "\n\"Y\"\n", kUnwritten, "Y", kUnwritten, 0},
      {"quotes only", "\"\"\n\"\"\"\n", "\n", "\n", kUnwritten, 0},
      {"leading blank: a title, no data", " 1 2\n", " 1 2", kUnwritten, kUnwritten, 0},
      {"numeric lines get default titles", "1 2\n-3 4\n.5 6\n", "Untitled (X)", "Untitled (Y)",
       "Untitled (Z)", 3},
      {"data begins at line 3", "\"X\"\n1 2\n3 4\n", "X", "Untitled (Y)", "Untitled (Z)", 2},
      {"zero byte ends the text", Bytes("ab\0cd\n\0\"Y\"\n", 11), "ab", kUnwritten, kUnwritten, 0},
      {"Ctrl-Z ends the file", "\"X\"\n\x1a\"Y\"\n1 2\n", "X", kUnwritten, kUnwritten, 0},
      // Pieces: a long line is read as several lines of at most 100 characters.
      {"150 characters", Repeat('a', 150) + "\n\"Z\"\n", hundred, Repeat('a', 50), "Z", 0},
      {"exactly 100 characters, LF", hundred + "\n\"Z\"\n", hundred, kUnwritten, "Z", 0},
      {"exactly 100 characters, CR LF", hundred + "\r\n\"Z\"\n", hundred, kUnwritten, "Z", 0},
      {"99 characters, CR LF: one piece", Repeat('a', 99) + "\r\n\"Y\"\n", Repeat('a', 99), "Y",
       kUnwritten, 0},
      {"100 quotes: no run", Repeat('"', 100) + "\n\"Z\"\n", kUnwritten, kUnwritten, "Z", 0},
  };
  for (const TitleCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c));
    const ImportRead read = ReadAsImport("\"Main\"\n" + c.lines);
    ASSERT_EQ(read.scanResult, 1);
    EXPECT_EQ(TitlesOf(read), c.titles);
  }
}

// The scan's counts, compared whole.
struct Counts {
  int dataLines;
  bool hasZ;
  int valueCount;
  bool overflow;
};

bool operator==(const Counts& a, const Counts& b) {
  return a.dataLines == b.dataLines && a.hasZ == b.hasZ && a.valueCount == b.valueCount &&
         a.overflow == b.overflow;
}

void PrintTo(const Counts& c, std::ostream* out) {
  *out << c.dataLines << " data lines, hasZ " << c.hasZ << ", valueCount " << c.valueCount
       << ", overflow " << c.overflow;
}

Counts CountsOf(const ImportRead& read) {
  return {read.info.dataLineCount, read.info.hasZ, read.info.valueCount,
          read.info.dataLineCountOverflow};
}

struct CountCase {
  const char* what;
  std::string lines;  // after four title lines
  int dataLines;
  bool hasZ;
};

void PrintTo(const CountCase& c, std::ostream* out) {
  *out << c.what << ": " << EscapeString(c.lines);
}

TEST(ScanHeader, CountsDataLinesAndTestsTheFirstForThreeValues) {
  const CountCase cases[] = {
      {"no data", "", 0, false},
      {"signs and points open data lines", "-.5 1\n+2 3\n.5 4\n- .\n", 4, false},
      {"other lines are skipped", "e5 1\n\"1 2\"\n 1 2\n\t1 2\ntext\n\n1 2\n", 1, false},
      {"a zero byte first is no data line",
       Bytes("\0"
             "1 2\n1 2\n",
             9),
       1, false},
      {"three then two", "1 2 3\n4 5\n", 2, true},
      {"two then three", "1 2\n3 4 5\n", 2, false},
      {"one line of three, then an empty line", "1 2 3\n\n", 1, true},
      {"lines between leave the first decision", "1 2 3\n\ntext\n4 5 6\n", 2, true},
      // 300 characters: three pieces that open with a digit, then a LF alone.
      {"long line of numbers", "1" + Repeat(" 1", 149) + " \n", 3, false},
      // 100 pieces, each opening with a digit, then the line feed alone.
      {"line of 10,000 characters", Repeat("1 ", 5000) + "\n", 100, false},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c));
    const ImportRead read = ReadAsImport("\"M\"\n\"X\"\n\"Y\"\n\"Z\"\n" + c.lines);
    ASSERT_EQ(read.scanResult, 1);
    EXPECT_EQ(CountsOf(read), (Counts{c.dataLines, c.hasZ, c.hasZ ? 3 : 2, false}));
  }
}

TEST(ScanHeader, CountStopsAtItsLimitAndSaysSo) {
  vxformat_testing::ReadSettings tuning;
  tuning.maxDataLineCount = 3;
  const ImportRead exact = ReadAsImport("\"M\"\n1 2\n3 4\n5 6\n", tuning);
  EXPECT_EQ(exact.info.dataLineCount, 3);
  EXPECT_FALSE(exact.info.dataLineCountOverflow);

  const ImportRead over = ReadAsImport("\"M\"\n1 2\n3 4\n5 6\n7 8\n9 10\n", tuning);
  EXPECT_EQ(over.scanResult, 1);
  EXPECT_EQ(over.info.dataLineCount, 3);
  EXPECT_TRUE(over.info.dataLineCountOverflow);

  // The same limit met after the titles, where the count runs line by line,
  // and on the pieces of a long line.
  const std::string titles = "\"M\"\n\"X\"\n\"Y\"\n\"Z\"\n";
  const std::string longLine = std::string(150, '1') + "\n";
  const struct {
    std::string lines;
    bool overflow;
  } cases[] = {
      {"1 2\n3 4\n5 6\n", false},          {"1 2\n3 4\n5 6\n7 8\n", true},
      {"1 2\n" + longLine, false},         {"1 2\n3 4\n" + longLine, true},
      {"1 2\n" + longLine + "x\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(EscapeString(c.lines));
    const ImportRead read = ReadAsImport(titles + c.lines, tuning);
    EXPECT_EQ(read.scanResult, 1);
    EXPECT_EQ(read.info.dataLineCount, 3);
    EXPECT_EQ(read.info.dataLineCountOverflow, c.overflow);
  }
}

TEST(IsThreeValueLine, CountsRunEndsLessOneForW) {
  const struct {
    std::string line;
    bool passes;
  } cases[] = {
      {"1 2 3\n", true},
      {"1.000000\t2.000000\t3.000000\t\n", true},
      {"1, 2, 3\n", true},
      {"1 2\n", false},
      {"1 2 3 4\n", false},
      {"1 2 3", false},  // the last number has no character after it
      {"1e5 2 3\n", false},
      {"1 2 3 4 w\n", true},
      {"1 2 3 W W w\n", false},
      {"1 2 3 w\n", false},
      {"", false},
      {"w1 2 3 4\n", true},
      {Bytes("1 2 3\0 4 5\n", 11), false},  // the text ends at the zero byte, after the 3
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsThreeValueLine(c.line), c.passes) << EscapeString(c.line);
}

}  // namespace
