// The block of the file to import, as the user chose it, and the rules it
// must pass before anything is written into the worksheet.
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

#endif  // VX_IMPORT_BLOCKCHECK_H
