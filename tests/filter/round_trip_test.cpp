// The export and the import are each other's inverse for what the format
// can hold: seeded random worksheets of numbers, exported by the filter and
// imported back by it, give the same titles and every value rounded to six
// decimals. Worksheets that also hold values the format cannot give back
// (infinities, not-a-number, lines too long for the reader) are exported
// all the same, with the one message that counts the numbers that the
// import of the file does not give back at their places, and result 1.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "escape.h"
#include "expected_messages.h"
#include "files.h"
#include "sweep_host.h"
#include "trace_events.h"

namespace {

constexpr int kWorksheets = 150;
// A worksheet of numbers: its title, the block's column titles and its
// cells by rows, placed with its first cell at (column, row).
struct Worksheet {
  std::string title;
  std::vector<std::string> columnTitles;
  std::vector<std::vector<double>> rows;
  int column = 0;
  int row = 0;
  int columns() const { return static_cast<int>(columnTitles.size()); }
};

class Generator {
 public:
  explicit Generator(std::uint32_t seed) : random_(seed) {}

  Worksheet Make() {
    Worksheet sheet;
    sheet.column = Below(20);
    sheet.row = Below(1000);
    sheet.title = Title();
    const int columns = 2 + Below(2);
    for (int k = 0; k < columns; ++k)
      sheet.columnTitles.push_back(Title());
    const int rows = 1 + Below(30);
    for (int r = 0; r < rows; ++r) {
      std::vector<double> values;
      for (int k = 0; k < columns; ++k)
        values.push_back(Number(columns));
      sheet.rows.push_back(values);
    }
    return sheet;
  }

  int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }

 private:
  // Up to 97 characters between the quotes, so that its line fits the
  // reader's; any byte but the quote, the line feed, Ctrl-Z and zero, which
  // no title line can carry. Sometimes empty: the export names it.
  std::string Title() {
    if (Below(8) == 0)
      return "";
    std::string title;
    const int length = 1 + Below(97);
    while (static_cast<int>(title.size()) < length) {
      const char c = static_cast<char>(Below(8) == 0 ? 1 + Below(255) : ' ' + Below(95));
      if (c != '"' && c != '\n' && c != '\x1a')
        title += c;
    }
    return title;
  }

  // Finite, and short enough that `columns` of them fit a line: mostly
  // ordinary measurements, some at the edges of the six decimals, some
  // with every integer digit that fits.
  double Number(int columns) {
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const double digits = columns == 2 ? 40 : 24;  // integer digits that fit
    switch (Below(6)) {
      case 0:
        return std::round(unit(random_) * 1e6) / 1e6;
      case 1:
        return unit(random_) * 1e-6;  // rounds to 0, or to the last decimal
      case 2:
        return (std::round(unit(random_) * 1e9) + 0.5) / 1e6;  // halves of the last decimal
      case 3:
        return unit(random_) * std::pow(10.0, Below(static_cast<int>(digits)));
      case 4:
        return Below(2) == 0 ? 0.0 : -0.0;
      default:
        return unit(random_) * 1000.0;
    }
  }

  std::mt19937 random_;
};

std::string Statements(const Worksheet& sheet) {
  auto escaped = [](const std::string& text) {
    const std::string quoted = EscapeString(text);
    return quoted.substr(1, quoted.size() - 2);
  };
  std::string text;
  if (!sheet.title.empty())
    text += "title " + escaped(sheet.title) + "\n";
  for (int k = 0; k < sheet.columns(); ++k) {
    if (!sheet.columnTitles[k].empty())
      text += "column-title " + std::to_string(sheet.column + k) + " " +
              escaped(sheet.columnTitles[k]) + "\n";
  }
  for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
    for (int k = 0; k < sheet.columns(); ++k)
      text += "number " + std::to_string(sheet.column + k) + " " +
              std::to_string(sheet.row + static_cast<int>(r)) + " " +
              PrintfExact(sheet.rows[r][k]) + "\n";
  }
  return text;
}

// What the import of the exported file puts into an empty worksheet at
// 0,0: the titles as the export wrote them, every value rounded to six
// decimals.
std::string ReadBack(const Worksheet& sheet) {
  Events lines = {Title(sheet.title.empty() ? "Untitled (MAIN)" : sheet.title)};
  for (int k = 0; k < sheet.columns(); ++k) {
    const std::string& title = sheet.columnTitles[k];
    const char name = static_cast<char>(static_cast<unsigned char>(88 + sheet.column + k));
    lines.push_back(ColumnTitle(k, title.empty() ? std::string("Untitled (") + name + ")" : title));
  }
  for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
    for (int k = 0; k < sheet.columns(); ++k)
      lines.push_back("cell " + std::to_string(k) + " " + std::to_string(r) + " " +
                      PrintfExact(std::strtod(PrintfFixed(sheet.rows[r][k]).c_str(), nullptr)));
  }
  return Lines(lines);
}

class RoundTrip : public SweepTest {
 protected:
  CallRecord Export(const Worksheet& sheet) {
    return host_.Export(Statements(sheet), sheet.column, sheet.row,
                        sheet.column + sheet.columns() - 1,
                        sheet.row + static_cast<int>(sheet.rows.size()) - 1, out_);
  }

  ScratchFolder scratch_;
  const std::string out_ = scratch_.Path("round trip.dat");
};

TEST_F(RoundTrip, NumbersComeBackRoundedToSixDecimals) {
  for (std::uint32_t seed = 1; seed <= kWorksheets; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Worksheet sheet = Generator(seed).Make();
    const CallRecord exported = Export(sheet);
    ASSERT_EQ(exported.result, 0) << exported.messages;
    ASSERT_EQ(exported.leftBehind, "");
    const CallRecord imported = host_.Import(out_, {}, 0, 0);
    EXPECT_EQ(imported.result, 0) << imported.messages;
    EXPECT_EQ(imported.sheet, ReadBack(sheet));
    EXPECT_EQ(imported.leftBehind, "");
  }
}

// The numbers the file does not give back at their places, as the import
// of it shows them: a number comes back when the import's cell at its row
// and column holds its six decimals.
struct Loss {
  unsigned long long values = 0;
  int firstRow = 0;
};

Loss CountLoss(const Worksheet& sheet, const std::string& imported) {
  std::map<std::pair<int, int>, std::string> cells;
  std::istringstream lines(imported);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string word;
    int column = 0;
    int row = 0;
    std::string value;
    if (fields >> word >> column >> row >> value && word == "cell")
      cells[{column, row}] = value;
  }
  Loss loss;
  for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
    unsigned long long lost = 0;
    for (int k = 0; k < sheet.columns(); ++k) {
      const double value = sheet.rows[r][k];
      const auto cell = cells.find({k, static_cast<int>(r)});
      const bool back =
          std::isfinite(value) && cell != cells.end() &&
          cell->second == PrintfExact(std::strtod(PrintfFixed(value).c_str(), nullptr));
      lost += back ? 0 : 1;
    }
    if (lost != 0 && loss.values == 0)
      loss.firstRow = sheet.row + static_cast<int>(r);
    loss.values += lost;
  }
  return loss;
}

TEST_F(RoundTrip, ValuesThatCannotComeBackAreToldAndTheResultIsOne) {
  const double kBad[] = {std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN(),
                         1e26,
                         -3e40,
                         1.5e300};
  for (std::uint32_t seed = 1; seed <= kWorksheets / 3; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Generator generator(1000 + seed);
    Worksheet sheet = generator.Make();
    // Numbers of their own in every cell, so that a row that moves never
    // meets its own numbers at another row's place.
    for (std::size_t r = 0; r < sheet.rows.size(); ++r)
      for (std::size_t k = 0; k < sheet.rows[r].size(); ++k)
        sheet.rows[r][k] = static_cast<double>(10 * r + k) + 0.25;
    // The last is never finite; the others may be large numbers, which
    // fit a line of two columns more often than one of three.
    const int plants = 1 + generator.Below(3);
    for (int planted = plants; planted > 0; --planted) {
      auto& row = sheet.rows[generator.Below(static_cast<int>(sheet.rows.size()))];
      row[generator.Below(sheet.columns())] = kBad[generator.Below(planted == 1 ? 3 : 6)];
    }
    const CallRecord exported = Export(sheet);
    const CallRecord imported = host_.Import(out_, {}, 0, 0);
    const Loss loss = CountLoss(sheet, imported.sheet);
    ASSERT_GT(loss.values, 0u);
    EXPECT_EQ(exported.result, 1);
    EXPECT_EQ(exported.messages,
              Lines({Message(ExportValuesLost(loss.values, loss.firstRow, out_))}));
    EXPECT_EQ(exported.leftBehind, "");
  }
}

}  // namespace
