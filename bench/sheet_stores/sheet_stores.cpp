// The worksheet library's side of an import, alone: the cells of a data
// file stored as the import stores them (rows outer, columns inner, each by
// CellSetNumber and SheetPutCell) into a new worksheet of vx~sheet.dll. The
// file is read first, untimed; only the stores are timed.
//
//   vxbench_sheet_stores FILE
//
// Prints the rows stored and each column's fingerprint of what the
// worksheet gives back (the sum of the doubles' bit patterns modulo 2^64,
// as "rows N", "x SUM", "y SUM"), and on standard error "stores S s".
#include <windows.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "vxformat/column_arrays.h"
#include "vxformat/import_read.h"
#include "vxsheet.h"
#include "vxsheetctl.h"

namespace {

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The import's loop, with its worksheet columns and rows counted from 1;
// false when a store failed.
bool StoreAll(SheetHandle sheet, const vxformat::ColumnArrays& columns, int rows, int width) {
  CellValue cell;
  for (int row = 0; row < rows; ++row) {
    for (int i = 0; i < width; ++i) {
      CellSetNumber(&cell, &columns.column(i)[row]);
      if (SheetPutCell(sheet, &cell, i + 1, row + 1, 1, 32) != 0)
        return false;
    }
  }
  return true;
}

std::uint64_t Fingerprint(SheetHandle sheet, int column, int rows) {
  std::uint64_t sum = 0;
  for (int row = 0; row < rows; ++row) {
    CellValue cell;
    double value = 0.0;
    SheetGetCell(sheet, &cell, column, row + 1, 1, 0);
    CellGetNumber(&cell, &value);
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    sum += bits;
  }
  return sum;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vxbench_sheet_stores FILE\n");
    return 2;
  }
  std::FILE* file = std::fopen(argv[1], "rb");
  if (file == nullptr) {
    std::fprintf(stderr, "vxbench_sheet_stores: cannot open %s\n", argv[1]);
    return 1;
  }
  vxformat::HeaderInfo info{};
  vxformat::ColumnArrays columns;
  const vxformat::ReadOutcome read =
      vxformat::ReadDataFile(file, "", info, columns, argv[1]).outcome;
  std::fclose(file);
  if (read != vxformat::ReadOutcome::kRead || info.dataLineCount == 0) {
    std::fprintf(stderr, "vxbench_sheet_stores: %s does not read as a data file\n", argv[1]);
    return 1;
  }
  const int rows = info.dataLineCount;
  const SheetHandle sheet = VxSheetCreate();
  LARGE_INTEGER start, end;
  QueryPerformanceCounter(&start);
  const bool stored = StoreAll(sheet, columns, rows, info.valueCount);
  QueryPerformanceCounter(&end);
  if (!stored) {
    std::fprintf(stderr, "vxbench_sheet_stores: a store failed\n");
    return 1;
  }
  std::printf("rows %d\nx %" PRIu64 "\ny %" PRIu64 "\n", rows, Fingerprint(sheet, 1, rows),
              Fingerprint(sheet, 2, rows));
  std::fprintf(stderr, "stores %.6f s\n", Seconds(start, end));
  return 0;
}
