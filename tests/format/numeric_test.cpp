/*
 * Checks how many byte values IsNumericChar accepts, not which ones.
 */
#include "datafile.h"
#include <gtest/gtest.h>

TEST(IsNumericChar, ExactlyThirteen) {
  int count = 0;
  // An unsigned char counter would wrap and never reach 256.
  for (int c = 0; c < 256; ++c)
    count += IsNumericChar(static_cast<unsigned char>(c));
  EXPECT_EQ(count, 13);
}
