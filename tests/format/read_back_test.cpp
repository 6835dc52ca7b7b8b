// The read-back verdict held to the reader itself: files written through
// the writer with the verdict watching are read back as an import reads
// them, and what the read gives decides what the verdict must have said.
#include "vxformat/read_back.h"

#include "read_fixture.h"
#include "vxformat/import_read.h"
#include "vxformat/writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using vxformat::ColumnArrays;
using vxformat::DataFileWriter;
using vxformat::FormatFixed;
using vxformat::HeaderInfo;
using vxformat::kMaxFixedChars;
using vxformat::ParseTwoValues;
using vxformat::PieceKind;
using vxformat::PieceView;
using vxformat::ReadDataFile;
using vxformat::ReadObserver;
using vxformat::ReadOutcome;
using vxformat::ReadResult;

struct GivenCell {
  bool number;
  double value;
  std::string text;
};

struct Given {
  std::string mainTitle;
  std::vector<std::string> columnTitles;  // 2 or 3
  std::vector<std::vector<GivenCell>> rows;
};

struct Verdict {
  std::uint64_t titles = 0;
  int firstTitle = -1;
  std::uint64_t values = 0;
  std::uint64_t firstRow = 0;  // when values > 0
  bool allBack = true;
};

bool operator==(const Verdict& a, const Verdict& b) {
  return a.titles == b.titles && a.firstTitle == b.firstTitle && a.values == b.values &&
         a.firstRow == b.firstRow && a.allBack == b.allBack;
}

std::ostream& operator<<(std::ostream& out, const Verdict& v) {
  return out << "{titles " << v.titles << ", first " << v.firstTitle << ", values " << v.values
             << ", first row " << v.firstRow << ", all back " << v.allBack << "}";
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 32 && c < 127 && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

std::string Describe(const Given& given) {
  std::string text = "main \"" + Escaped(given.mainTitle) + "\"";
  for (const std::string& title : given.columnTitles)
    text += ", title \"" + Escaped(title) + "\"";
  for (const auto& row : given.rows) {
    text += "\n row:";
    for (const GivenCell& cell : row) {
      if (cell.number) {
        char number[64];
        std::snprintf(number, sizeof number, " %.17g", cell.value);
        text += number;
      } else {
        text += " '" + Escaped(cell.text) + "'";
      }
    }
  }
  return text;
}

// Writes the file as the export does, with the verdict watching; gives the
// bytes and what the verdict said.
std::string Write(const Given& given, bool exact, Verdict& verdict) {
  ScratchFile scratch;
  vxformat::ReadBack readBack(static_cast<int>(given.columnTitles.size()), exact);
  {
    DataFileWriter writer(scratch.get());
    writer.WatchWith(&readBack);
    writer.MainTitleLine(given.mainTitle);
    for (std::size_t c = 0; c < given.columnTitles.size(); ++c)
      writer.ColumnTitleLine(given.columnTitles[c], static_cast<int>(c));
    for (const auto& row : given.rows) {
      for (const GivenCell& cell : row) {
        if (cell.number)
          writer.NumberField(cell.value);
        else
          writer.TextField(cell.text);
      }
      writer.EndLine();
    }
    writer.ClosingLine();
    writer.Flush();
  }
  verdict.titles = readBack.titlesNotBack();
  verdict.firstTitle = readBack.firstTitleNotBack();
  verdict.values = readBack.valuesNotBack();
  verdict.firstRow = readBack.firstRowNotBack();
  verdict.allBack = readBack.allBack();
  std::string bytes;
  std::fflush(scratch.get());
  ReadBytes(scratch.path(), bytes);
  return bytes;
}

// Where each stored row came from: its file line and piece.
class RowOrigins : public ReadObserver {
 public:
  void ScanPiece(const PieceView& piece, int lineNumber, PieceKind) override {
    if (lineNumber <= 4)
      titleLines[lineNumber - 1] = {piece.physicalLine, piece.pieceOfLine};
  }
  std::pair<std::uint64_t, std::uint32_t> titleLines[4] = {};
  void DataLine(const PieceView& piece, std::size_t row, const double*, int) override {
    if (origins.size() <= row)
      origins.resize(row + 1);
    origins[row] = {piece.physicalLine, piece.pieceOfLine};
  }
  void EndOfTextMark(std::uint64_t) override {}
  std::vector<std::pair<std::uint64_t, std::uint32_t>> origins;
};

std::uint64_t LineFeeds(const std::string& text) {
  return static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
}

// What the file's read says the verdict must be: a title comes back when
// the import's title is the one written; a cell when the import's row of
// its index was read from the first piece of the cell's own line and holds
// the number given (or its six decimals).
Verdict Truth(const Given& given, const std::string& bytes, bool exact) {
  ScratchFile scratch;
  std::fwrite(bytes.data(), 1, bytes.size(), scratch.get());
  std::rewind(scratch.get());
  HeaderInfo info{};
  ColumnArrays read;
  RowOrigins origins;
  const ReadResult result = ReadDataFile(scratch.get(), "", info, read, origins);
  Verdict truth;
  const bool inFormat = result.outcome == ReadOutcome::kRead;
  const std::size_t rowsRead = inFormat ? static_cast<std::size_t>(info.dataLineCount) : 0;
  const char* const slots[] = {info.mainTitle, info.xTitle, info.yTitle, info.zTitle};
  std::uint64_t line = 1;  // where the writer's line being looked at starts
  for (std::size_t t = 0; t <= given.columnTitles.size(); ++t) {
    std::string expected = t == 0 ? given.mainTitle : given.columnTitles[t - 1];
    if (expected.empty())
      expected = t == 0 ? "Untitled (MAIN)" : std::string("Untitled (") + char('X' + t - 1) + ")";
    const bool ownLine = origins.titleLines[t].first == line && origins.titleLines[t].second == 0;
    if (!inFormat || !ownLine || expected != slots[t]) {
      ++truth.titles;
      if (truth.firstTitle < 0)
        truth.firstTitle = static_cast<int>(t);
    }
    line += LineFeeds(expected) + 1;
  }
  const int width = inFormat ? info.valueCount : 0;
  const bool otherWidth = inFormat && info.dataLineCount > 0 &&
                          static_cast<std::size_t>(info.valueCount) != given.columnTitles.size();
  bool anyOther = false;
  std::uint64_t firstOther = 0;
  for (std::size_t r = 0; r < given.rows.size(); ++r) {
    std::uint64_t lastLine = line;
    for (const GivenCell& cell : given.rows[r])
      lastLine += cell.number ? 0 : LineFeeds(cell.text);
    std::size_t fromLine = 0;
    for (const auto& origin : origins.origins)
      fromLine += origin.first >= line && origin.first <= lastLine;
    const bool givesWidth = otherWidth && !origins.origins.empty() &&
                            origins.origins[0].first >= line &&
                            origins.origins[0].first <= lastLine;
    if (inFormat && (fromLine != 1 || givesWidth) && !anyOther) {
      anyOther = true;
      firstOther = r;
    }
    const bool atItsPlace = inFormat && r < rowsRead && r < origins.origins.size() &&
                            origins.origins[r].first == line && origins.origins[r].second == 0;
    std::uint64_t lost = 0;
    for (std::size_t c = 0; c < given.rows[r].size(); ++c) {
      const GivenCell& cell = given.rows[r][c];
      line += cell.number ? 0 : LineFeeds(cell.text);
      bool back = false;
      if (atItsPlace && cell.number && c < static_cast<std::size_t>(width)) {
        const double value = read.column(static_cast<unsigned>(c))[r];
        char field[kMaxFixedChars + 4];
        std::string alone(field, FormatFixed(cell.value, field));
        alone += "\t\n";
        double x = 0.0;
        double y = 0.0;
        ParseTwoValues(alone, x, y);
        auto same = [](double a, double b) { return a == b && std::signbit(a) == std::signbit(b); };
        back = same(value, cell.value) || (!exact && std::isfinite(cell.value) && same(value, x));
      }
      lost += cell.number && !back;
    }
    ++line;
    if (lost > 0 && truth.values == 0)
      truth.firstRow = r;
    truth.values += lost;
  }
  // A width other than the block's, or rows other than those given,
  // change what an import gives too.
  if (anyOther && (truth.values == 0 || firstOther < truth.firstRow)) {
    truth.firstRow = firstOther;
    truth.values += 0;
  }
  const bool otherRows = inFormat && rowsRead != given.rows.size();
  truth.allBack = truth.titles == 0 && truth.values == 0 && !otherWidth && !otherRows;
  return truth;
}

void ExpectVerdictIsTheReaders(const Given& given, bool exact = false) {
  Verdict verdict;
  const std::string bytes = Write(given, exact, verdict);
  const Verdict truth = Truth(given, bytes, exact);
  EXPECT_EQ(verdict, truth) << Describe(given);
}

GivenCell Number(double value) {
  return {true, value, ""};
}

GivenCell Text(const std::string& text) {
  return {false, 0.0, text};
}

TEST(ReadBack, AFileOfNumbersComesBack) {
  Given given{"Run 4", {"Time", ""}, {{Number(1), Number(2.5)}, {Number(2), Number(-3)}}};
  Verdict verdict;
  Write(given, false, verdict);
  EXPECT_EQ(verdict, Verdict{}) << Describe(given);
  ExpectVerdictIsTheReaders(given);
}

// Each of these loses something; the verdict says what the reader loses.
TEST(ReadBack, TellsWhatTheReaderLoses) {
  const double third = 1.0 / 3.0;
  const Given cases[] = {
      // A marker in the middle of a three-column first row: two values a line.
      {"T",
       {"a", "b", "c"},
       {{Number(1), Text("BLANK"), Number(3)}, {Number(4), Number(5), Number(6)}}},
      // Text first in the first row of two columns: taken as the Z title.
      {"T", {"a", "b"}, {{Text("x"), Number(2)}, {Number(3), Number(4)}}},
      // A marker first in a later row: dropped, the rows after it move up.
      {"T",
       {"a", "b"},
       {{Number(1), Number(2)}, {Text("MISSING"), Number(4)}, {Number(5), Number(6)}}},
      // Quotes in the worksheet title; a line break in a column title.
      {"He said \"hi\"", {"a", "b"}, {{Number(1), Number(2)}}},
      {"T", {"a\nb", "c", "d"}, {{Number(1), Number(2), Number(3)}}},
      // Ctrl-Z and zero bytes in titles and cells.
      {"T",
       {"a\x1a"
        "b",
        "c"},
       {{Number(1), Number(2)}}},
      {"T\x1a", {"a", "c"}, {{Number(1), Number(2)}}},
      {"T", {"a", "c"}, {{Number(1), Text("x\x1ay")}, {Number(3), Number(4)}}},
      {"T", {std::string("a\0b", 3), "c"}, {{Number(1), Number(2)}}},
      // Too long: a title, a number, a row of text.
      {std::string(98, 'M'), {"a", "b"}, {{Number(1), Number(2)}}},
      {"T", {std::string(120, 'a'), "b"}, {{Number(1), Number(2)}}},
      {"T", {"a", "b"}, {{Number(1e300), Number(2)}, {Number(3), Number(4)}}},
      // Not finite; more decimals than six (fine unless exact).
      {"T", {"a", "b"}, {{Number(std::numeric_limits<double>::infinity()), Number(2)}}},
      {"T", {"a", "b"}, {{Number(1), Number(std::nan(""))}}},
      {"T", {"a", "b"}, {{Number(third), Number(2)}}},
      // A text that reads as a number still held no number.
      {"T", {"a", "b"}, {{Number(1), Text("2")}}},
      // An infinity whose field reads as 0 alone, as in its row.
      {"T",
       {"a", "b"},
       {{Number(1), Number(2)}, {Number(3), Number(std::numeric_limits<double>::infinity())}}},
  };
  for (const Given& given : cases) {
    ExpectVerdictIsTheReaders(given);
    ExpectVerdictIsTheReaders(given, true);
  }
  Verdict verdict;
  Write(cases[0], false, verdict);
  EXPECT_EQ(verdict.values, 2u) << "the third column";
  EXPECT_EQ(verdict.firstRow, 0u);
  Write(cases[2], false, verdict);
  EXPECT_EQ(verdict.values, 3u) << "the row dropped and the one that moved up";
  EXPECT_EQ(verdict.firstRow, 1u);
  Write(cases[3], false, verdict);
  EXPECT_EQ(verdict.firstTitle, 0);
  Write(cases[14], false, verdict);
  EXPECT_EQ(verdict, Verdict{}) << "six decimals are what a number exports as";
  Write(cases[14], true, verdict);
  EXPECT_EQ(verdict.values, 1u) << "but not the number itself";
  Write(cases[16], false, verdict);
  EXPECT_EQ(verdict.values, 1u) << "an infinity is no six decimals of itself";
}

// Random files of nasty titles and cells: the verdict is the reader's.
TEST(ReadBack, IsTheReadersVerdictOnRandomFiles) {
  std::mt19937 random(18);
  const std::vector<std::string> pieces = {"a",
                                           "Time",
                                           " ",
                                           "\t",
                                           "\"",
                                           "\n",
                                           "\r",
                                           "\r\n",
                                           "12",
                                           "-",
                                           ".",
                                           "e5",
                                           "w",
                                           "1 2",
                                           std::string(1, '\0'),
                                           "\x1a",
                                           std::string(40, 'x'),
                                           std::string(60, '7'),
                                           "BLANK",
                                           ""};
  const std::vector<double> numbers = {0.0,
                                       -0.0,
                                       1.0,
                                       -2.5,
                                       1.0 / 3.0,
                                       1e-7,
                                       1e95,
                                       1e300,
                                       123456.789,
                                       -1e10,
                                       std::numeric_limits<double>::infinity()};
  auto text = [&](int most) {
    std::string made;
    const int count = static_cast<int>(random() % static_cast<unsigned>(most + 1));
    for (int i = 0; i < count; ++i) {
      const std::string& piece = pieces[random() % pieces.size()];
      // Ctrl-Z and zero bytes rarely, so that most files read on past them.
      if ((piece == "\x1a" || piece[0] == '\0') && random() % 4 != 0)
        continue;
      made += piece;
    }
    return made;
  };
  for (int file = 0; file < 4000; ++file) {
    Given given;
    const std::size_t columns = 2 + random() % 2;
    given.mainTitle = random() % 3 == 0 ? text(4) : "Run";
    for (std::size_t c = 0; c < columns; ++c)
      given.columnTitles.push_back(random() % 3 == 0 ? text(4) : "col");
    const std::size_t rows = 1 + random() % 6;
    for (std::size_t r = 0; r < rows; ++r) {
      std::vector<GivenCell> row;
      for (std::size_t c = 0; c < columns; ++c) {
        if (random() % 4 == 0)
          row.push_back(Text(text(3)));
        else
          row.push_back(Number(numbers[random() % numbers.size()]));
      }
      given.rows.push_back(row);
    }
    ExpectVerdictIsTheReaders(given, file % 2 == 0);
    if (HasFailure())
      break;
  }
}

}  // namespace
