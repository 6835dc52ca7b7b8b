// A read that fails in one part of a data pass read in parts: the part's
// work is dropped and the file is read in one piece, so that the import
// gets what the read in one piece gets, never a file whose rows stop where
// a part's read failed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "read_checks.h"
#include "read_comparison.h"

namespace {

std::string Rows(int count) {
  std::string bytes = "\"M\"\n";
  for (int i = 0; i < count; ++i)
    bytes += std::to_string(1000 + i) + " " + std::to_string(i) + "\n";
  return bytes;
}

TEST(ReadInParts, AReadThatFailsInAPartReadsAsInOnePiece) {
  const std::string file = Rows(3000);
  const std::uint64_t third = file.size() / 3;
  const ImportRead whole = ReadAsImport(file);
  ASSERT_EQ(whole.stored, 3000u);
  // In the first part, the middle one and the last, which alone has no
  // count of its rows to fall short of.
  for (const std::uint64_t failsAt : {third / 2, third + third / 2, 2 * third + third / 2}) {
    SCOPED_TRACE("a read fails from byte " + std::to_string(failsAt));
    vxformat_testing::ReadSettings tuning;
    tuning.blockBytes = 3 * 1024;
    tuning.parts = 3;
    int partsRead = 0;
    tuning.partsRead = &partsRead;
    bool failed = false;
    tuning.partReadFails = [&](std::uint64_t offset) {
      failed = failed || offset >= failsAt;
      return offset >= failsAt;
    };
    const ImportRead read = ReadAsImport(file, tuning);
    EXPECT_TRUE(failed) << "no part read past the byte";
    EXPECT_EQ(partsRead, 1);
    EXPECT_EQ(ReadDifferences(read, whole), "");
  }
}

}  // namespace
