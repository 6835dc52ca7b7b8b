// Whether an import's column arrays can be had: the size decision on the
// scan's count, and all-or-nothing allocation.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>

#include "address_space_cap.h"
#include "vxformat/column_arrays.h"
#include "read_checks.h"

using vxformat::ColumnArrayBytes;
using vxformat::ColumnArrays;
using vxformat::HeaderInfo;

namespace {

constexpr bool kThirtyTwoBit = sizeof(std::size_t) == 4;

struct BytesCase {
  std::int32_t count;
  bool fitsThirtyTwoBits;  // in the filter; a 64-bit process fits every count from 0
  std::uint64_t bytes;     // count x 8, where the count is not negative
};

void PrintTo(const BytesCase& c, std::ostream* out) {
  *out << "count " << c.count << " (" << c.bytes << " bytes)";
}

TEST(ColumnArrayBytes, FitsOnlyWhatThisProcessCanAddress) {
  const BytesCase cases[] = {
      {0, true, 0},
      {1, true, 8},
      {0x1FFFFFFF, true, 0xFFFFFFF8u},  // the last count whose size fits 32 bits
      {0x20000000, false, 0x100000000u},
      {INT32_MAX, false, 0x3FFFFFFF8u},
      {-1, false, 0},
      {INT32_MIN, false, 0},
  };
  for (const BytesCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c));
    const bool fits = kThirtyTwoBit ? c.fitsThirtyTwoBits : c.count >= 0;
    std::size_t bytes = 12345;
    EXPECT_EQ(ColumnArrayBytes(c.count, bytes), fits);
    if (fits) {
      EXPECT_EQ(bytes, c.bytes);
    }
  }
}

TEST(ColumnArrays, AllocatesZeroFilledArraysOnlyForTheFilesColumns) {
  ColumnArrays columns;
  ASSERT_TRUE(columns.Allocate(1000, false));
  ASSERT_EQ(Arrays(columns), "x y");
  for (int i = 0; i < 1000; ++i)
    ASSERT_TRUE(columns.x()[i] == 0.0 && columns.y()[i] == 0.0) << i;
  ASSERT_TRUE(columns.Allocate(3, true));
  EXPECT_EQ(Arrays(columns), "x y z");
  EXPECT_EQ(columns.column(2), columns.z());
}

TEST(ColumnArrays, NoDataLinesIsNoFailure) {
  ColumnArrays columns;
  EXPECT_TRUE(columns.Allocate(0, true));
  EXPECT_EQ(Arrays(columns), "none");
}

// 2 GB for each of three arrays cannot be had in a 32-bit process; what was
// had before the failure must be given back, not left allocated. A 64-bit
// process is held to 3 GB more than it has, so that the first array is had
// and the second is not.
TEST(ColumnArrays, FailureLeavesNothingAllocated) {
  std::optional<AddressSpaceCap> cap;
  if (!kThirtyTwoBit) {
    cap.emplace(std::uint64_t{3} << 30);
    if (!cap->active())
      GTEST_SKIP() << "the address space of this process cannot be capped";
  }
  ColumnArrays columns;
  EXPECT_FALSE(columns.Allocate(0x10000000, true));
  EXPECT_EQ(Arrays(columns), "none");
  EXPECT_FALSE(columns.Allocate(-5, false));
}

HeaderInfo Scanned(std::int32_t dataLineCount, bool hasZ, bool overflow) {
  HeaderInfo info{};
  info.dataLineCount = dataLineCount;
  info.valueCount = hasZ ? 3 : 2;
  info.hasZ = hasZ;
  info.dataLineCountOverflow = overflow;
  return info;
}

// The scan's count stops at its limit when a file has more data lines: such
// a file is refused as too large for memory, whatever the count says, and
// arrays of an earlier file are not kept.
TEST(ColumnArrays, AFileWhoseCountOverflowedCannotBeHad) {
  ColumnArrays columns;
  ASSERT_TRUE(columns.AllocateFor(Scanned(3, true, false)));
  EXPECT_EQ(Arrays(columns), "x y z");
  for (std::int32_t count : {INT32_MAX, 3, 0}) {
    SCOPED_TRACE(count);
    EXPECT_FALSE(columns.AllocateFor(Scanned(count, false, true)));
    EXPECT_EQ(Arrays(columns), "none");
  }
  ASSERT_TRUE(columns.AllocateFor(Scanned(4, false, false)));
  EXPECT_EQ(Arrays(columns), "x y");
}

}  // namespace
