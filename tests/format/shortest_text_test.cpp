// The shortest text of a double, as to-csv and the check write numbers:
// the text std::to_chars gives, whichever way it is made, for the values a
// data file mostly holds (six decimals or fewer) and for their neighbours,
// which no six decimals hold.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "vxcheck/written_number.h"

namespace {

std::string ToChars(double value) {
  char text[64];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string Written(double value) {
  // Bytes beyond the text that the writer may fill but must not count.
  char text[vxcheck::kShortestTextMax + 8];
  return std::string(text, vxcheck::WriteShortestText(text, value));
}

// Each value, its negative and the doubles on either side of both.
void ExpectAsToChars(double value) {
  for (double v : {value, -value}) {
    for (double near : {std::nextafter(v, -INFINITY), v, std::nextafter(v, INFINITY)}) {
      ASSERT_EQ(Written(near), ToChars(near)) << "the double of bits " << std::hexfloat << near;
    }
  }
}

TEST(ShortestText, IsToCharsText) {
  // Where the text changes form: powers of ten either side of the point
  // (1e+05 against 10000, a tie that goes without an exponent), the
  // smallest six decimals, the largest magnitude the six-decimal writing
  // takes and the first it leaves to to_chars, halves of the last decimal.
  std::vector<double> values = {0.0,
                                1.0,
                                0.1,
                                0.5,
                                1e-6,
                                1e-5,
                                1e-4,
                                1e-3,
                                1e4,
                                1e5,
                                1e6,
                                1e7,
                                1e8,
                                123456.0,
                                1234567.0,
                                12000000.0,
                                2.5e-6,
                                469.1356,
                                999999.9999995,
                                0.0000015,
                                536870911.999999,
                                536870912.0,
                                536870911.0,
                                4294967296.0,
                                1e-7,
                                3e-7,
                                0.30000000000000004};
  std::mt19937_64 random(2027);
  for (int i = 0; i < 200000; ++i) {
    // Six decimals of every magnitude below 2^29, fewer digits as often.
    const std::uint64_t units = random() % 536870912000000ULL;
    values.push_back(static_cast<double>(units) / 1e6);
    values.push_back(static_cast<double>(units % 1000) * std::pow(10.0, random() % 15) / 1e6);
    values.push_back(static_cast<double>(units % 536870912ULL));
    // Any double from 1e-8 to 1e10, most of which six decimals miss.
    values.push_back(std::pow(10.0, -8.0 + 18.0 * static_cast<double>(random() >> 11) / 0x1p53));
  }
  for (double value : values)
    ExpectAsToChars(value);
  EXPECT_EQ(Written(-0.0), "-0");
}

}  // namespace
