// The block of the file to import, as the user chose it, the rules it must
// pass before anything is written into the worksheet, and where its cells
// go there.
#ifndef VX_IMPORT_BLOCKCHECK_H
#define VX_IMPORT_BLOCKCHECK_H

#include <cstdint>

// Rows and columns of the file counted from 1, as the user sees them.
struct Block {
  std::uint32_t firstRow;
  std::uint32_t lastRow;
  std::uint32_t firstCol;
  std::uint32_t lastCol;
};

// The message of the first rule that the block breaks in a file of `rows`
// data lines of `cols` values, rows before columns; null when it passes. A
// block that passes holds at least one cell and only valid indexes of the
// column arrays.
const char* BlockRefusal(const Block& block, std::uint32_t rows, std::uint32_t cols);

// The same block as zero-based indexes into the file's data: row 0 is the
// first data line, column 0 the X values.
struct BlockIndexes {
  explicit BlockIndexes(const Block& block)
      : firstRow(block.firstRow - 1),
        lastRow(block.lastRow - 1),
        firstCol(block.firstCol - 1),
        lastCol(block.lastCol - 1) {}
  std::uint32_t firstRow;
  std::uint32_t lastRow;
  std::uint32_t firstCol;
  std::uint32_t lastCol;
};

// The worksheet column that the file's column `col` of the block goes to,
// and the row that its row `row` goes to: the block's first cell at
// (startColumn, startRow), every other as far from it as in the file.
// Positions wrap as the host's own 32-bit arithmetic would rather than
// overflow.
// Inline: the cell loop asks for both on every cell.
inline int SheetColumn(const BlockIndexes& block, int startColumn, std::uint32_t col) {
  return static_cast<int>(static_cast<std::uint32_t>(startColumn) + (col - block.firstCol));
}

inline int SheetRow(const BlockIndexes& block, int startRow, std::uint32_t row) {
  return static_cast<int>(static_cast<std::uint32_t>(startRow) + (row - block.firstRow));
}

#endif  // VX_IMPORT_BLOCKCHECK_H
