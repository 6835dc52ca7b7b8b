// The percentage that the import hands the progress window, past the
// counts where storedCount x 100 no longer fits 32 bits.
#include <gtest/gtest.h>

#include "ProgressPercent.h"

namespace {

TEST(ProgressPercent, RoundsDownAndStaysRightBeyondThirtyTwoBitProducts) {
  struct Case {
    std::uint32_t storedCount;
    std::uint32_t totalCells;
    int percent;
  } cases[] = {
      {100, 120, 83},  // the 60-line example
      {100, 250, 40},
      {200, 250, 80},
      {100, 100, 100},
      {1, 3, 33},
      // 42,949,672 x 100 is the last product that fits 32 bits ...
      {42949672u, 85899345u, 49},
      // ... one cell more and a 32-bit product wraps to 4, giving 0.
      {42949673u, 42949700u, 99},
      {42949700u, 42949700u, 100},
      {100000000u, 150000000u, 66},
      {2147483648u, 4294967295u, 50},
      {4294967200u, 4294967295u, 99},
      {4294967295u, 4294967295u, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.storedCount << " of " << c.totalCells);
    EXPECT_EQ(ProgressPercent(c.storedCount, c.totalCells), c.percent);
  }
}

}  // namespace
