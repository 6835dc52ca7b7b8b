/*
 * Allocates two or three zeroed columns of doubles for a file's data lines, all or none. Each
 * attempt first frees the previous arrays, and a failed one leaves null columns and a row count of
 * 0.
 */
#include "ColumnArrays.h"

#include <cstdlib>
#include <limits>

bool ColumnArrayBytes(std::int32_t count, std::size_t& bytes) {
  // Where size_t has 32 bits this is 536,870,911; a larger count is refused before the
  // multiplication below can wrap.
  constexpr std::size_t kMaxCount = std::numeric_limits<std::size_t>::max() / sizeof(double);
  if (count < 0 || static_cast<std::uint64_t>(count) > kMaxCount)
    return false;
  bytes = static_cast<std::size_t>(count) * sizeof(double);
  return true;
}

// calloc gives all-zero bytes, which are 0.0, and lets the system hand
// out zeroed pages of a large array without touching them.
bool ColumnArrays::Allocate(std::int32_t count, bool hasZ) {
  Free();
  std::size_t bytes = 0;
  if (!ColumnArrayBytes(count, bytes))
    return false;
  // No rows is a success with null columns; calloc may return null for zero elements, which would
  // look like a failure.
  if (count == 0)
    return true;
  const int arrays = hasZ ? 3 : 2;
  bool allocated = true;
  for (int i = 0; i < arrays; ++i) {
    columns_[i] =
        static_cast<double*>(std::calloc(static_cast<std::size_t>(count), sizeof(double)));
    allocated = allocated && columns_[i] != nullptr;
  }
  if (!allocated) {
    Free();
    return false;
  }
  rows_ = static_cast<std::size_t>(count);
  return true;
}

bool ColumnArrays::AllocateFor(const HeaderInfo& info) {
  if (info.dataLineCountOverflow) {
    Free();
    return false;
  }
  return Allocate(info.dataLineCount, info.hasZ);
}

void ColumnArrays::Free() {
  for (double*& column : columns_) {
    std::free(column);
    column = nullptr;
  }
  rows_ = 0;
}
