#include "vxformat/column_arrays.h"

#include <cstdlib>
#include <limits>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace vxformat {

namespace {

// The one place that chooses pages for the arrays, so that the filter, the
// tools and the benchmark read alike. A large array comes as fresh pages
// that the data pass touches first; on Linux, huge pages cut that from one
// fault per 4 KiB to one per 2 MiB, a sixth of the time of a large file.
// Only a hint: it may do nothing. On Windows calloc alone serves.
void ChoosePages(double* column, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;
  const std::uintptr_t begin =
      (reinterpret_cast<std::uintptr_t>(column) + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(column) + bytes) & ~(kHugePage - 1);
  if (begin < end)
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)column;
  (void)bytes;
#endif
}

}  // namespace

bool ColumnArrayBytes(std::int32_t count, std::size_t& bytes) {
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
  for (int i = 0; i < arrays; ++i)
    ChoosePages(columns_[i], bytes);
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
}

}  // namespace vxformat
