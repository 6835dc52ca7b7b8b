// What the filter's read path reads from a file, in the form that the
// benchmark checks every reader by: the row count, the column sums as vxtxt
// info prints them, and each column's fingerprint, the sum of its values'
// bit patterns modulo 2^64. Untimed: it tells that a fast read read the
// same values as the others.
//
//   vxbench_fingerprint FILE
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "vxformat/column_arrays.h"
#include "vxformat/import_read.h"

using vxformat::ColumnArrays;
using vxformat::HeaderInfo;
using vxformat::ReadDataFile;
using vxformat::ReadResult;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: vxbench_fingerprint FILE\n", stderr);
    return 1;
  }
  std::FILE* file = std::fopen(argv[1], "rb");
  if (file == nullptr) {
    std::fprintf(stderr, "vxbench_fingerprint: cannot open %s\n", argv[1]);
    return 2;
  }
  HeaderInfo info;
  ColumnArrays columns;
  const ReadResult read = ReadDataFile(file, "", info, columns);
  std::fclose(file);
  if (!read.ok()) {
    std::fprintf(stderr, "vxbench_fingerprint: %s does not read\n", argv[1]);
    return 3;
  }
  const std::size_t rows = static_cast<std::size_t>(info.dataLineCount);
  std::printf("data-lines %zu\n", rows);
  const char* const names[] = {"x", "y", "z"};
  for (unsigned c = 0; c < static_cast<unsigned>(info.valueCount); ++c) {
    double sum = 0.0;
    std::uint64_t fingerprint = 0;
    for (std::size_t k = 0; k < rows; ++k) {
      const double value = columns.column(c)[k];
      std::uint64_t bits;
      std::memcpy(&bits, &value, sizeof bits);
      sum += value;
      fingerprint += bits;
    }
    std::printf("sum %s %.17g\nfingerprint %s %llu\n", names[c], sum, names[c],
                static_cast<unsigned long long>(fingerprint));
  }
  return 0;
}
