// The checks of the block that the user chose, in their order: only the
// first rule broken is reported.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "BlockCheck.h"
#include "expected_messages.h"

namespace {

struct Case {
  const char* what;
  Block block;
  std::uint32_t rows, cols;
  const char* refusal;  // null: the block passes
};

const Case kCases[] = {
    {"the whole file", {1, 25, 1, 3}, 25, 3, nullptr},
    {"one cell", {25, 25, 3, 3}, 25, 3, nullptr},
    {"rows 10 to 12, columns 2 to 3", {10, 12, 2, 3}, 25, 3, nullptr},
    {"first row 0", {0, 25, 1, 3}, 25, 3, kBadFirstRow},
    {"first row beyond the file", {26, 26, 1, 3}, 25, 3, kBadFirstRow},
    {"last row 0", {1, 0, 1, 3}, 25, 3, kBadLastRow},
    {"last row one beyond the file", {1, 26, 1, 3}, 25, 3, kBadLastRow},
    {"first row 5, last row 3", {5, 3, 1, 3}, 25, 3, kRowsReversed},
    {"first column 0", {1, 25, 0, 3}, 25, 3, kBadFirstCol},
    {"last column 0", {1, 25, 1, 0}, 25, 3, kBadLastCol},
    {"columns 3 to 2", {1, 25, 3, 2}, 25, 3, kColsReversed},
    {"two values, last column 3", {1, 25, 1, 3}, 25, 2, kBadLastCol},
    {"two values, columns 3 to 3", {1, 25, 3, 3}, 25, 2, kBadFirstCol},
    {"a bad row and a bad column", {0, 25, 0, 3}, 25, 3, kBadFirstRow},
    {"reversed rows and a bad column", {5, 3, 1, 4}, 25, 3, kRowsReversed},
    {"the largest entries",
     {4294967295u, 4294967295u, 4294967295u, 4294967295u},
     25,
     3,
     kBadFirstRow},
    {"a file of the largest count", {1, 2147483647u, 1, 2}, 2147483647u, 2, nullptr},
};

TEST(BlockRefusal, ReportsTheFirstBrokenRuleRowsBeforeColumns) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const char* refusal = BlockRefusal(c.block, c.rows, c.cols);
    EXPECT_EQ(refusal != nullptr ? std::string(refusal) : "(passes)",
              c.refusal != nullptr ? std::string(c.refusal) : "(passes)");
  }
}

// Where each corner of a block lands: its first cell at the host's cell,
// whatever part of the file the block is. Only a block that does not start
// at the file's first row and column tells a position measured from the
// block from one measured from the file; without a display no import can
// choose such a block, so the placement is pinned here.
TEST(BlockPlacement, PutsTheBlocksFirstCellAtTheHostsCell) {
  const struct {
    const char* what;
    Block block;
    int startColumn, startRow;
    int firstColumn, lastColumn, firstRow, lastRow;  // where the corners go
  } cases[] = {
      {"the whole file at 0,0", {1, 25, 1, 3}, 0, 0, 0, 2, 0, 24},
      {"rows 10 to 12, columns 2 to 3, at 4,9", {10, 12, 2, 3}, 4, 9, 4, 5, 9, 11},
      {"column 3 alone, row 25 alone, at 0,0", {25, 25, 3, 3}, 0, 0, 0, 0, 0, 0},
      {"rows 2 to 3, columns 2 to 3, before 0,0", {2, 3, 2, 3}, -5, -7, -5, -4, -7, -6},
      {"past the largest position, wrapping",
       {7, 8, 2, 3},
       INT_MAX,
       INT_MAX,
       INT_MAX,
       INT_MIN,
       INT_MAX,
       INT_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const BlockIndexes block(c.block);
    EXPECT_EQ(SheetColumn(block, c.startColumn, block.firstCol), c.firstColumn);
    EXPECT_EQ(SheetColumn(block, c.startColumn, block.lastCol), c.lastColumn);
    EXPECT_EQ(SheetRow(block, c.startRow, block.firstRow), c.firstRow);
    EXPECT_EQ(SheetRow(block, c.startRow, block.lastRow), c.lastRow);
  }
}

}  // namespace
