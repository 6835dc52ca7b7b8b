// Our two host libraries as the filter and the tests rely on them, called
// in-process through the same ordinals the filter binds: worksheet files
// read back cell by cell, the planned failures, and the progress library
// without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "files.h"
#include "process.h"
#include "vxprgrsctl.h"
#include "vxsheetctl.h"

namespace {

// The rows from `from` towards `to` (not included) by `step`.
std::vector<int> Rows(int from, int to, int step) {
  // The loop ends only when row equals `to`, so `to` must lie a whole number of steps from `from`.
  // Rows(1, 3001, 2) gives 1, 3, up to 2999 and stops at 3001; a bound of 3000 would be stepped
  // over. Counting down works the same way: Rows(4999, -1, -1) ends with 0.
  std::vector<int> rows;
  for (int row = from; row != to; row += step)
    rows.push_back(row);
  return rows;
}

std::vector<int> Concat(std::vector<int> a, const std::vector<int>& b,
                        const std::vector<int>& c = {}) {
  // `a` is the function's own copy, so the callers' lists stay as they are. Order and duplicates
  // are kept, because the tests rely on some rows being stored twice.
  a.insert(a.end(), b.begin(), b.end());
  a.insert(a.end(), c.begin(), c.end());
  return a;
}

// Each test gets a fresh worksheet, but every Load within one test goes into that same worksheet,
// so statements of an earlier file stay in force.
class WorksheetFile : public testing::Test {
 protected:
  void SetUp() override { sheet_ = VxSheetCreate(); }
  void TearDown() override { VxSheetDestroy(sheet_); }

  // Loads the text as a worksheet file; the error, or "" on success.
  std::string Load(const std::string& name, const std::string& text) {
    // path_ is set before the load so that a test can compare it with the path the error message
    // begins with, also when the load fails.
    path_ = WriteFixture(name, text);
    char error[512] = "";
    return VxSheetLoadFile(sheet_, path_.c_str(), error, sizeof error) == 0 ? "" : error;
  }

  CellValue Fetch(int column, int row) {
    CellValue cell;
    // The record is filled with a pattern first, so that a byte the library does not write shows
    // up as 0xcc and cannot pass for a zero. The check below is an EXPECT because an ASSERT cannot
    // be used in a function that returns a value.
    std::memset(&cell, 0xcc, sizeof cell);
    EXPECT_EQ(SheetGetCell(sheet_, &cell, column, row, 1, 0), 0) << column << "," << row;
    return cell;
  }

  std::string TextOf(const CellValue& cell) {
    char text[VXSHEET_TEXT_CAPACITY + 8];
    // The buffer starts full of x, so the end of the returned text is a terminator that
    // CellGetText wrote and not a zero that happened to lie there.
    std::memset(text, 'x', sizeof text);
    CellGetText(&cell, text);
    return text;
  }

  SheetHandle sheet_ = 0;
  std::string path_;
};

TEST_F(WorksheetFile, EveryStatementReadsBackThroughTheLibrary) {
  // Longer than the 255 characters that a column title or a text cell gives back, so that both are
  // seen cut.
  std::string longText(300, 'w');
  // Doubled backslashes reach the file as single ones, and the reader of the file turns them into
  // the characters checked below. In the first text statement one blank ends the type code 1 and
  // the second belongs to the text, which is why " lead" comes back with a blank in front.
  ASSERT_EQ(Load("all.sheet",
                 "# every statement once\n"
                 "\n"
                 "title " +
                     std::string(120, 't') +
                     "\r\n"
                     "column-title 3 Tab\\there \\\"q\\\" \\x41\\\\\n"
                     "column-title 4 " +
                     longText +
                     "\n"
                     "number 3 0 -2.5\n"
                     "number 3 1 1e300\n"
                     "text 4 0 1  lead\n"
                     "text 4 1 32 " +
                     longText +
                     "\n"
                     "code 5 0 255\n"
                     "code 5 1 0\n"
                     "resolve 6 0 number 7.25\n"
                     "resolve 6 1 text 15 resolved\n"
                     "resolve 6 2 code 17\n"
                     "fail 7 7\n"),
            "");

  // Smaller than the title of 120 characters: 99 of them and the terminator fill the 100 bytes.
  char title[100];
  std::memset(title, 'x', sizeof title);
  SheetGetTitle(sheet_, title, sizeof title);
  EXPECT_EQ(std::string(title), std::string(99, 't'));
  char columnTitle[VXSHEET_TEXT_CAPACITY];
  SheetGetColumnTitle(sheet_, 3, columnTitle);
  EXPECT_STREQ(columnTitle, "Tab\there \"q\" A\\");
  SheetGetColumnTitle(sheet_, 4, columnTitle);
  EXPECT_EQ(std::string(columnTitle), std::string(255, 'w'));
  // A column that was never given a title answers with an empty string, not with what the buffer
  // held from column 4.
  SheetGetColumnTitle(sheet_, 9, columnTitle);
  EXPECT_STREQ(columnTitle, "");

  double number = 0;
  CellValue cell = Fetch(3, 0);
  EXPECT_EQ(CellTypeCode(cell), CELL_TYPE_NUMBER);
  CellGetNumber(&cell, &number);
  EXPECT_EQ(number, -2.5);
  cell = Fetch(3, 1);
  CellGetNumber(&cell, &number);
  EXPECT_EQ(number, 1e300);

  cell = Fetch(4, 0);
  EXPECT_EQ(CellTypeCode(cell), 1);
  EXPECT_EQ(TextOf(cell), " lead");
  cell = Fetch(4, 1);
  EXPECT_EQ(CellTypeCode(cell), 32);
  EXPECT_EQ(TextOf(cell), std::string(255, 'w'));

  // A bare code is stored as the cell's type: 255 reads as a missing value, and 0 has an empty
  // text. A position no statement names still fetches with success, as a blank cell.
  EXPECT_EQ(CellTypeCode(Fetch(5, 0)), CELL_TYPE_MISSING);
  EXPECT_EQ(CellTypeCode(Fetch(5, 1)), 0);
  EXPECT_EQ(TextOf(Fetch(5, 1)), "");
  EXPECT_EQ(CellTypeCode(Fetch(8, 8)), CELL_TYPE_BLANK);

  // These cells arrive unresolved, and CellResolve replaces the record in place with the planned
  // number or text. The one planned with code 17 still reads as unresolved after the call.
  cell = Fetch(6, 0);
  EXPECT_EQ(CellTypeCode(cell), CELL_TYPE_UNRESOLVED);
  CellResolve(&cell);
  ASSERT_EQ(CellTypeCode(cell), CELL_TYPE_NUMBER);
  CellGetNumber(&cell, &number);
  EXPECT_EQ(number, 7.25);
  cell = Fetch(6, 1);
  CellResolve(&cell);
  EXPECT_EQ(CellTypeCode(cell), 15);
  EXPECT_EQ(TextOf(cell), "resolved");
  cell = Fetch(6, 2);
  CellResolve(&cell);
  EXPECT_EQ(CellTypeCode(cell), CELL_TYPE_UNRESOLVED);

  // Called directly because Fetch expects success, and this cell is planned to fail.
  CellValue failed;
  EXPECT_NE(SheetGetCell(sheet_, &failed, 7, 7, 1, 0), 0);
}

TEST_F(WorksheetFile, AMalformedStatementIsAnErrorNamingItsLineAndLoadsNothing) {
  // Each entry breaks one thing: a word that is no statement, a missing or surplus field, a comma
  // in a number, a row too large for an int, a code above 255, an unfinished escape.
  const char* badStatements[] = {
      "titles x",
      "title",
      "column-title 1",
      "column-title x T",
      "number 1 2",
      "number 1 2 3 4",
      "number 1 2 1,5",
      "number 1 99999999999 1",
      "text 1 2 16 hello",
      "text 1 2 1",
      "code 1 2 256",
      "code 1 2",
      "resolve 1 2 fail",
      "resolve 1 2",
      "fail 1",
      "fail 1 2 3",
      "title bad \\q",
      "title bad \\x4",
      "  number 1 2 3 junk",
  };
  for (const char* statement : badStatements) {
    std::string error = Load("bad.sheet", std::string("# ok\ntitle fine\n") + statement + "\n");
    EXPECT_EQ(error.rfind(path_ + ":3: ", 0), 0u) << statement << ": " << error;
    EXPECT_EQ(VxSheetTitle(sheet_), nullptr) << statement;
  }
  char error[512] = "";
  std::string missing = FixtureFolder() + "absent.sheet";
  // A file that cannot be read has no line to name, so its message holds the path alone.
  EXPECT_NE(VxSheetLoadFile(sheet_, missing.c_str(), error, sizeof error), 0);
  EXPECT_EQ(std::string(error), missing + ": cannot read the file");
}

// A second file is applied over the first, its statements as if they came
// after all of the first one's.
TEST_F(WorksheetFile, ASecondFileAppliesOverTheFirst) {
  ASSERT_EQ(Load("first.sheet",
                 "title First\ncolumn-title 1 one\ncolumn-title 2 two\n"
                 "number 1 0 5\nnumber 1 1 6\nfail 2 2\n"),
            "");
  ASSERT_EQ(Load("second.sheet",
                 "column-title 1 uno\nnumber 1 1 7\ntext 1 2 1 seven\nnumber 0 -4 1\n"
                 "fail 0 0\n"),
            "");
  EXPECT_STREQ(VxSheetTitle(sheet_), "First");
  char title[VXSHEET_TEXT_CAPACITY];
  SheetGetColumnTitle(sheet_, 1, title);
  EXPECT_STREQ(title, "uno");
  SheetGetColumnTitle(sheet_, 2, title);
  EXPECT_STREQ(title, "two");
  double number = 0;
  // Cell 1,0 keeps the first file's 5, cell 1,1 has the second file's 7 in place of 6, and row -4
  // shows that negative rows load. Only the first element spells out std::tuple; the type of the
  // other two follows from it.
  for (const auto& [column, row, value] : {std::tuple{1, 0, 5.0}, {1, 1, 7.0}, {0, -4, 1.0}}) {
    CellValue cell = Fetch(column, row);
    CellGetNumber(&cell, &number);
    EXPECT_EQ(number, value) << column << "," << row;
  }
  EXPECT_EQ(TextOf(Fetch(1, 2)), "seven");
  // Both planned failures hold, the one from the first file at 2,2 and the one from the second at
  // 0,0.
  CellValue cell;
  EXPECT_NE(SheetGetCell(sheet_, &cell, 2, 2, 1, 0), 0);
  EXPECT_NE(SheetGetCell(sheet_, &cell, 0, 0, 1, 0), 0);
  // The extent covers the cells 1,0 and 1,1 and 1,2 and 0,-4, hence columns 0 to 1 and rows -4 to
  // 2. Column 2 has a title and a planned failure but no cell, and does not widen it.
  VxSheetExtent extent{};
  ASSERT_EQ(VxSheetGetExtent(sheet_, &extent), 1);
  EXPECT_EQ(extent.firstColumn, 0);
  EXPECT_EQ(extent.lastColumn, 1);
  EXPECT_EQ(extent.firstRow, -4);
  EXPECT_EQ(extent.lastRow, 2);
}

TEST(WorksheetLibrary, PlannedPutFailuresCountCallsFromTheLastReset) {
  SheetHandle sheet = VxSheetCreate();
  CellValue cell;
  double one = 1;
  CellSetNumber(&cell, &one);
  VxSheetResetCalls();
  // Only the second put fails; the third succeeds again.
  VxSheetFailPut(2);
  EXPECT_EQ(SheetPutCell(sheet, &cell, 0, 0, 1, 32), 0);
  EXPECT_NE(SheetPutCell(sheet, &cell, 0, 1, 1, 32), 0);
  EXPECT_EQ(SheetPutCell(sheet, &cell, 0, 2, 1, 32), 0);
  // The refused put left nothing behind at 0,1. The peek also overwrites `cell`, which is why it
  // is set to a number again before the loop below.
  EXPECT_EQ(VxSheetPeekCell(sheet, 0, 1, &cell), 0);
  // The count starts over, and the plan does not come back with it: the second put after this
  // reset succeeds.
  VxSheetResetCalls();
  EXPECT_EQ(SheetPutCell(sheet, &cell, 0, 1, 1, 32), 0);
  EXPECT_EQ(SheetPutCell(sheet, &cell, 0, 1, 1, 32), 0);
  // Also among the stores of an import: numbers, each one row on in its
  // column.
  CellSetNumber(&cell, &one);
  VxSheetResetCalls();
  // Rows count from 0 and calls from 1, so call 7 is the put of row 6. Row 7 must still land in
  // its own place behind the gap.
  VxSheetFailPut(7);
  for (int row = 0; row < 10; ++row)
    EXPECT_EQ(SheetPutCell(sheet, &cell, 4, row, 1, 32), row == 6 ? 1 : 0) << "row " << row;
  EXPECT_EQ(VxSheetPeekCell(sheet, 4, 6, &cell), 0);
  EXPECT_EQ(VxSheetPeekCell(sheet, 4, 7, &cell), 1);
  VxSheetDestroy(sheet);
  // A handle that names no worksheet stores and fetches nothing.
  EXPECT_NE(SheetPutCell(sheet, &cell, 0, 0, 1, 32), 0);
  // Zero is no worksheet either, just like the handle destroyed above.
  EXPECT_NE(SheetGetCell(0, &cell, 0, 0, 1, 0), 0);
}

// Stores through the library's own ordinals, and what it must then hold:
// the last value stored at every position, nothing anywhere else.
class WorksheetCells : public testing::Test {
 protected:
  void SetUp() override { sheet_ = VxSheetCreate(); }
  void TearDown() override { VxSheetDestroy(sheet_); }

  void Put(int column, int row, double value) {
    CellValue cell;
    CellSetNumber(&cell, &value);
    // A failed store leaves Put here, so stored_ holds only what the library accepted. A second
    // store at the same position replaces the first in both.
    ASSERT_EQ(SheetPutCell(sheet_, &cell, column, row, 1, 32), 0) << column << "," << row;
    stored_[{column, row}] = value;
  }

  // Every stored position, and the rows next to each, read back.
  void ExpectStored() {
    for (const auto& [at, value] : stored_) {
      for (int step : {-1, 0, 1}) {
        // Widened before the step is added, since the row after INT_MAX or before INT_MIN would
        // overflow an int. Such neighbours do not exist and are skipped.
        const long long row = static_cast<long long>(at.second) + step;
        if (row < INT_MIN || row > INT_MAX)
          continue;
        ExpectCell(at.first, static_cast<int>(row));
      }
    }
    VxSheetExtent extent{};
    ASSERT_EQ(VxSheetGetExtent(sheet_, &extent), stored_.empty() ? 0 : 1);
    if (stored_.empty())
      return;
    // The map sorts by column first, so its two ends give the first and last column, but the
    // lowest and highest row can be anywhere and need a scan.
    int firstRow = INT_MAX, lastRow = INT_MIN;
    for (const auto& entry : stored_) {
      firstRow = std::min(firstRow, entry.first.second);
      lastRow = std::max(lastRow, entry.first.second);
    }
    EXPECT_EQ(extent.firstColumn, stored_.begin()->first.first);
    EXPECT_EQ(extent.lastColumn, stored_.rbegin()->first.first);
    EXPECT_EQ(extent.firstRow, firstRow);
    EXPECT_EQ(extent.lastRow, lastRow);
  }

  void ExpectCell(int column, int row) {
    CellValue cell;
    const auto found = stored_.find({column, row});
    // Peek answers 1 for a stored cell and 0 for none, and in the second case the record must read
    // as blank.
    const int stored = VxSheetPeekCell(sheet_, column, row, &cell);
    ASSERT_EQ(stored, found != stored_.end() ? 1 : 0) << "at " << column << "," << row;
    if (stored == 0) {
      EXPECT_EQ(CellTypeCode(cell), CELL_TYPE_BLANK);
      return;
    }
    double number = 0;
    CellGetNumber(&cell, &number);
    EXPECT_EQ(number, found->second) << "at " << column << "," << row;
  }

  SheetHandle sheet_ = 0;
  // The model the library is compared with: column and row, then the last value stored there.
  std::map<std::pair<int, int>, double> stored_;
};

TEST_F(WorksheetCells, EveryOrderOfStoresReadsBack) {
  // The names tell what the order does to rows already held. "Two runs that meet from below", for
  // example, stores 0 to 699 and 1500 to 1999, then fills 700 to 1499 until the runs touch.
  // "Rising on through a run" stores rows 20 to 25 twice, and the later values must win.
  const struct {
    const char* name;
    std::vector<int> rows;
  } orders[] = {
      {"rising", Rows(0, 5000, 1)},
      {"falling", Rows(4999, -1, -1)},
      {"two runs that meet from below",
       Concat(Rows(0, 700, 1), Rows(1500, 2000, 1), Rows(700, 1500, 1))},
      {"two runs that meet from above",
       Concat(Rows(0, 300, 1), Rows(2000, 1000, -1), Rows(300, 1001, 1))},
      {"rising on through a run stored before", Concat(Rows(20, 26, 1), Rows(0, 40, 1))},
      {"every other row, then the gaps", Concat(Rows(0, 3000, 2), Rows(1, 3001, 2))},
      {"negative rows across zero", Rows(-2500, 2500, 1)},
      {"the ends of the rows", {INT_MIN, INT_MAX, INT_MIN + 1, INT_MAX - 1, 0, -1}},
      {"rising to the last row", Concat(Rows(INT_MAX - 3000, INT_MAX, 1), {INT_MAX})},
      {"far apart", {2000000000, -2000000000, 7, 1 << 30, -(1 << 30), 2000000001}},
  };
  for (const auto& order : orders) {
    SCOPED_TRACE(order.name);
    // A fresh worksheet for each order, made with the fixture's own steps; the model has to be
    // emptied along with it. The framework's TearDown then destroys the last one.
    TearDown();
    SetUp();
    stored_.clear();
    int n = 0;
    for (int row : order.rows)
      Put(3, row, ++n * 0.5);
    // Stored again, in another column's order: the last store stays.
    for (std::size_t i = 0; i < order.rows.size(); i += 3)
      Put(3, order.rows[i], -static_cast<double>(i));
    // One cell in a second column, so that the extent must reach from column -7 to 3 and neither
    // column may show the other's rows.
    Put(-7, order.rows.front(), 1e300);
    ExpectStored();
  }
}

// As an import stores: rows outer, columns inner, here with two columns
// that share a place among the library's recent columns.
TEST_F(WorksheetCells, AnImportsRowsReadBack) {
  for (int row = 0; row < 3000; ++row) {
    for (int column : {0, 1, 5})
      Put(column, row, row * 4 + column);
  }
  // This also peeks at rows -1 and 3000 of each column, which must be empty.
  ExpectStored();
}

TEST_F(WorksheetCells, StoresInRandomOrderReadBack) {
  std::mt19937 random(20261227);
  std::uniform_int_distribution<int> column(0, 2), row(-300, 300), anywhere(INT_MIN, INT_MAX);
  // The near range has only 3 times 601 positions, so most of the 20000 stores hit a place that
  // was stored before. Every fiftieth goes to any row at all, 400 in total, so that far rows mix
  // with dense ones.
  for (int i = 0; i < 20000; ++i)
    Put(column(random), i % 50 == 0 ? anywhere(random) : row(random), i);
  ExpectStored();
}

// A record comes back with every one of its 16 bytes: numbers of any bit
// pattern, a signalling NaN too, and records that are no number as the
// library makes one, also once they join a column of numbers.
TEST_F(WorksheetCells, RecordsReadBackByteForByte) {
  std::vector<std::pair<int, CellValue>> records;
  for (std::uint64_t bits : {0x7FF0000000000001ULL, 0x8000000000000000ULL, 0x0000000000000001ULL,
                             0xFFF8DEADBEEF0000ULL, 0x3FF0000000000000ULL}) {
    double number;
    // The bits are copied and the number is handed on by address, with no arithmetic, because an
    // operation on a signalling NaN may quiet it and change the pattern.
    std::memcpy(&number, &bits, sizeof number);
    CellValue cell;
    CellSetNumber(&cell, &number);
    records.push_back({static_cast<int>(records.size()), cell});
  }
  // The same number 1.0 as the record before it, but with a byte changed beyond the eight that
  // hold the number. Storing only the number would lose that byte.
  CellValue padded = records.back().second;
  padded.bytes[9] = 0x5A;
  CellValue missing{};
  missing.bytes[CELL_TYPE_CODE_INDEX] = CELL_TYPE_MISSING;
  missing.bytes[3] = 7;
  records.push_back({5, padded});
  records.push_back({-1000, missing});
  // After each store all earlier records are read again, so a record damaged when a later one
  // joins the column is caught, and the message tells after which store.
  for (std::size_t stored = 1; stored <= records.size(); ++stored) {
    const auto& [row, cell] = records[stored - 1];
    ASSERT_EQ(SheetPutCell(sheet_, &cell, 2, row, 1, 32), 0);
    for (std::size_t i = 0; i < stored; ++i) {
      CellValue back;
      std::memset(&back, 0xcc, sizeof back);
      ASSERT_EQ(VxSheetPeekCell(sheet_, 2, records[i].first, &back), 1);
      // Bytes are compared, not numbers: a NaN is unequal to itself, and negative zero equals
      // zero.
      EXPECT_EQ(std::memcmp(&back, &records[i].second, sizeof back), 0)
          << "record " << i << " after " << stored << " stores";
      if (CellTypeCode(back) != CELL_TYPE_NUMBER)
        continue;
      double number;
      CellGetNumber(&back, &number);
      EXPECT_EQ(std::memcmp(&number, records[i].second.bytes, sizeof number), 0) << "record " << i;
    }
  }
}

// Cells far apart cost about what they hold, whatever lies between them.
TEST_F(WorksheetCells, FarApartCellsCostLittleMemory) {
  const SIZE_T before = HeapBytesInUse();
  constexpr int kCells = 20000;
  // Rows run from -1000000000 to 999900000 in steps of 100000, which still fits an int. The limit
  // of 256 bytes a cell comes to 5120000 bytes, so storage that grew with the gaps would exceed it
  // by far. Put extends stored_ in this stretch too.
  for (int i = 0; i < kCells; ++i)
    Put(i % 3, (i - kCells / 2) * 100000, i);
  const SIZE_T grown = HeapBytesInUse() - before;
  EXPECT_LT(grown, static_cast<SIZE_T>(kCells) * 256) << "bytes for " << kCells << " cells";
  // Read back only after the measurement, so that the checking adds nothing to it.
  ExpectStored();
}

TEST(ProgressLibrary, StandsForAnOpenProgressWithoutADisplay) {
  // The library's state belongs to the process, so the test starts from a known one whatever ran
  // before.
  VxProgressReset();
  DWORD word = 0;
  ProgressHandle progress = ProgressOpen(nullptr, "progress", PROGRESS_STYLE, &word);
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(VxProgressOpenCount(), 1);
  // Zero means go on and anything else means stop. Only the second update asks to stop; the third
  // goes on again, so the caller has to act on the answer when it gets it.
  VxProgressStopAtUpdate(2);
  EXPECT_EQ(ProgressUpdate(progress, 10, 100, "Row 0, Column 0", 0), 0);
  EXPECT_NE(ProgressUpdate(progress, 20, 100, "Row 1, Column 0", 0), 0);
  EXPECT_EQ(ProgressUpdate(progress, 30, 100, "Row 2, Column 0", 0), 0);
  ProgressClose(progress);
  EXPECT_EQ(VxProgressOpenCount(), 0);
  // A closed handle stands for nothing: asked to go on, it says stop.
  EXPECT_NE(ProgressUpdate(progress, 40, 100, "late", 0), 0);

  // A planned failure makes the next open return null. The reset after it keeps this test's plans
  // from reaching later ones.
  VxProgressFailOpen();
  EXPECT_EQ(ProgressOpen(nullptr, "progress", PROGRESS_STYLE, &word), nullptr);
  VxProgressReset();
}

}  // namespace
