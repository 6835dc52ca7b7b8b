// The column arrays of one import: one double per data line for X, Y and,
// in files of three values, Z, allocated once at their final length.
#ifndef VX_FORMAT_COLUMN_ARRAYS_H
#define VX_FORMAT_COLUMN_ARRAYS_H

#include <cstddef>
#include <cstdint>

#include "vxformat/datafile.h"

namespace vxformat {

// The byte size of one array of `count` doubles; false when the process
// cannot even express it (a negative count, or count x 8 beyond size_t).
bool ColumnArrayBytes(std::int32_t count, std::size_t& bytes);

class ColumnArrays {
 public:
  // X, Y and Z.
  static constexpr unsigned kMaxColumns = 3;

  ColumnArrays() = default;
  ~ColumnArrays() { Free(); }
  ColumnArrays(const ColumnArrays&) = delete;
  ColumnArrays& operator=(const ColumnArrays&) = delete;

  // Requests every array before testing any, each filled with 0.0. A count
  // of 0 gives arrays without elements and succeeds. On failure nothing
  // stays allocated.
  bool Allocate(std::int32_t count, bool hasZ);
  // The arrays for the file the scan found. A file with more data lines
  // than its count could hold cannot be had whole, however much memory
  // there is: that fails as a failed allocation does.
  bool AllocateFor(const HeaderInfo& info);
  void Free();

  double* x() const { return columns_[0]; }
  double* y() const { return columns_[1]; }
  double* z() const { return columns_[2]; }
  // The arrays by file column: 0 is X, 1 is Y, 2 is Z. How many of their
  // rows hold data is the read's dataLineCount (see import_read.h).
  const double* column(unsigned index) const { return columns_[index]; }

 private:
  double* columns_[kMaxColumns] = {nullptr, nullptr, nullptr};
};

}  // namespace vxformat

#endif  // VX_FORMAT_COLUMN_ARRAYS_H
