// The fast parsers of the data pass, called straight on a buffer as the
// reader calls them: which lines each takes, what it stores for them, and
// where it leaves the lines it does not take to the reading by pieces.
#include "regular_lines.h"

#include "vxformat/datafile.h"
#include "escape.h"
#include "number.h"
#include "read_checks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using vxformat::ParseThreeValues;
using vxformat::ParseTwoValues;

namespace {

using vxformat::internal::LineParser;
using vxformat::internal::RowSink;

// The lines in a buffer with the room before and after them that the
// reader's own buffer has, the room filled with digits, so that a parser
// that used a byte of it would show.
struct Taken {
  std::size_t consumed;  // bytes of the lines taken
  std::vector<std::vector<double>> rows;
};

// The last `hidden` bytes of `lines` lie past the end that the parser is
// given, as the next block's bytes would.
Taken Take(LineParser parser, int values, const std::string& lines, std::size_t capacity = 100,
           std::size_t hidden = 0) {
  const std::size_t before = vxformat::internal::kLookBehind;
  std::vector<char> buffer(before + lines.size() + vxformat::internal::kReadAhead, '7');
  std::memcpy(buffer.data() + before, lines.data(), lines.size());
  std::vector<double> columns[3];
  for (auto& column : columns)
    column.assign(capacity, -777.0);
  RowSink rows{{columns[0].data(), columns[1].data(), columns[2].data()}, 0, capacity};
  const char* const begin = buffer.data() + before;
  const char* const stop =
      vxformat::internal::RegularLines(parser, values)(begin, begin + lines.size() - hidden, rows);
  Taken taken{static_cast<std::size_t>(stop - begin), {}};
  for (std::size_t row = 0; row < rows.row; ++row) {
    std::vector<double> stored;
    for (int v = 0; v < values; ++v)
      stored.push_back(columns[v][row]);
    taken.rows.push_back(stored);
  }
  return taken;
}

// What the reading by pieces stores for a data line.
std::vector<double> ParsedByPieces(const std::string& line, int values) {
  double found[3] = {0.0, 0.0, 0.0};
  if (values == 3)
    ParseThreeValues(line, found[0], found[1], found[2]);
  else
    ParseTwoValues(line, found[0], found[1]);
  return std::vector<double>(found, found + values);
}

std::vector<LineParser> VectorParsers() {
  std::vector<LineParser> parsers = LineParsersOfThisMachine();
  parsers.erase(parsers.begin());  // the scalar parser takes no line here
  return parsers;
}

void ExpectSameBits(const std::vector<double>& came, const std::vector<double>& expected) {
  ASSERT_EQ(came.size(), expected.size());
  for (std::size_t v = 0; v < came.size(); ++v)
    EXPECT_TRUE(SameBits(came[v], expected[v])) << "value " << v;
}

TEST(RegularLines, TheScalarParserHasNoneAndTheVectorOnesMatchTheCpu) {
  EXPECT_EQ(vxformat::internal::RegularLines(LineParser::kScalar, 2), nullptr);
  EXPECT_TRUE(vxformat::internal::HasLineParser(LineParser::kScalar));
#if !defined(__x86_64__)
  // 32-byte vectors only in the 64-bit build.
  EXPECT_FALSE(vxformat::internal::HasLineParser(LineParser::kAvx2));
#endif
  for (LineParser parser : VectorParsers())
    EXPECT_NE(vxformat::internal::RegularLines(parser, 2), nullptr) << LineParserName(parser);
  EXPECT_EQ(vxformat::internal::BestLineParser(), LineParsersOfThisMachine().back());
}

// Each line alone: taken whole, with the values that the pieces give it.
TEST(RegularLines, TakeTheUsualShapesWithTheValuesOfThePieces) {
  const struct {
    int values;
    std::string line;
  } cases[] = {
      {2, "0.000000\t0.125000\t\r\n"},
      {2, "-0.500000\t1234567.250000\t\n"},
      {2, "-0.000000\t-999999999.999999\t\n"},  // nine integer digits
      {3, "1.000000\t2.000000\t3.000000\t\r\n"},
      {3, "-12.345678\t0.000001\t98765.432100\t\n"},
      {2, "0.5 12.25\n"},
      {2, "1 2\n"},
      {2, "-.5 +2\n"},
      {2, "5. 6.\r\n"},
      {2, "1,5;2,5\n"},  // a comma as decimal mark splits the number
      {2, "1e5 2\n"},    // the e ends the first value
      {2, "1 2 3\n"},    // a third value the file has no room for
      {2, "0.12345678901234567 -12.345678901234567\n"},  // 17 digits
      {2, "1234567890123456.7 0.123456789012345678\n"},
      {2, "9007199254740993 1234567890123456\n"},           // beyond 2^53
      {2, "0.000000000000000001 -0.123456789012345678\n"},  // 19 fraction digits
      {2, "0000000000000001.5 2\n"},
      {2, "1000000000.000000\t-1e1\t\n"},  // the export with ten integer digits
  };
  for (LineParser parser : VectorParsers()) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(LineParserName(parser)) + ": " + EscapeString(c.line));
      const Taken taken = Take(parser, c.values, c.line);
      EXPECT_EQ(taken.consumed, c.line.size());
      ASSERT_EQ(taken.rows.size(), 1u);
      // The pieces read the line with a CR LF as LF.
      std::string text = c.line;
      if (text.size() >= 2 && text[text.size() - 2] == '\r')
        text.erase(text.size() - 2, 1);
      ExpectSameBits(taken.rows[0], ParsedByPieces(text, c.values));
    }
  }
}

// Each of these stops the parser at its start, after the line before it,
// and is left to the pieces.
TEST(RegularLines, LeaveEveryOtherLineToThePieces) {
  const std::string before = "1.000000\t2.000000\t\n";
  const std::string cases[] = {
      "1..2 3\n",  // a second full stop
      "+-1 2\n",   // a sign inside a value
      "1-2 3\n",   //
      "1  2\n",    // two separators in a row
      "1, 2\n",
      "1\n",                                 // one value only
      "1 \n",                                //
      "- .\n",                               // no digit
      ". 5\n",                               //
      "1 " + std::string(70, '2') + " 3\n",  // a line longer than 64 bytes
      "123456789012345678901 2\n",           // 21 digits
      "12345678901234567.123 2\n",           // 20 digits
      "1.00000000000000000001 2\n",          // 21 digits
      // Like the export's lines but for one character.
      "12345.7.9012\t5\t\n",     // the full stops seven before both separators
      "1+000000\t2.000000\t\n",  // a sign where the full stop belongs
      "1.000000\t2.000000-\n",   // a sign that ends a value
  };
  for (LineParser parser : VectorParsers()) {
    for (const std::string& line : cases) {
      SCOPED_TRACE(std::string(LineParserName(parser)) + ": " + EscapeString(line));
      const Taken taken = Take(parser, 2, before + line + before);
      EXPECT_EQ(taken.consumed, before.size());
      ASSERT_EQ(taken.rows.size(), 1u);
      ExpectSameBits(taken.rows[0], {1.0, 2.0});
    }
  }
}

// Lines that begin with no numeric character are passed over; the rows
// end where the room ends.
TEST(RegularLines, PassOverOtherLinesAndStopWhenTheRowsAreFull) {
  const std::string lines = "1 2\n\ntext\n\"quoted\"\n 3 4\n5 6\n7 8\n9 10\n";
  for (LineParser parser : VectorParsers()) {
    SCOPED_TRACE(LineParserName(parser));
    const Taken all = Take(parser, 2, lines);
    EXPECT_EQ(all.consumed, lines.size());
    EXPECT_EQ(all.rows, (Rows{{1, 2}, {5, 6}, {7, 8}, {9, 10}}));
    const Taken two = Take(parser, 2, lines, 2);
    EXPECT_EQ(two.consumed, lines.find("7 8"));
    EXPECT_EQ(two.rows, (Rows{{1, 2}, {5, 6}}));
  }
}

// Three-value lines with fewer values are left; a line of 64 bytes with
// its line feed is taken, one of 65 is not, nor one that the bytes end
// before its line feed.
TEST(RegularLines, WidthAndLengthLimits) {
  for (LineParser parser : VectorParsers()) {
    SCOPED_TRACE(LineParserName(parser));
    EXPECT_EQ(Take(parser, 3, "4.5 5.5\n").consumed, 0u);
    // What follows the last value is no matter of the parsers.
    const std::string longest = "1.000000\t2.000000\t" + std::string(45, 'x') + "\n";
    ASSERT_EQ(longest.size(), 64u);
    EXPECT_EQ(Take(parser, 2, longest).consumed, 64u);
    EXPECT_EQ(Take(parser, 2, "0" + longest).consumed, 0u);
    // A line feed must end the line before the end of the bytes, after a
    // long run of lines too.
    EXPECT_EQ(Take(parser, 2, "1 2").consumed, 0u);
    std::string run;
    for (int row = 0; row < 20; ++row)
      run += "1.000000\t-2.500000\t\r\n";
    for (std::size_t hidden : {std::size_t{1}, std::size_t{5}}) {
      const Taken cut = Take(parser, 2, run + "3.000000\t4.000000\t\r\n", 100, hidden);
      EXPECT_EQ(cut.consumed, run.size()) << hidden << " bytes past the end";
      EXPECT_EQ(cut.rows.size(), 20u);
    }
  }
}

}  // namespace
