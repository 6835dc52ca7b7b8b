// check's test of a plain decimal field against a value, held against the
// full parse: true for the value the parse gives and for no neighbour of
// it, over fields of every length around the word and the 2^53 edges, and
// at the halfway points between two doubles.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "plain_decimal.h"

namespace {

// The test on `field`, followed by `after` (readable, but no part of it).
bool ReadsAs(const std::string& field, double value, const std::string& after = "99999999") {
  const std::string bytes = field + after + std::string(16, '7');
  const char* at = bytes.data();
  const bool reads = vxcheck::PlainFieldReadsAs(at, bytes.data() + field.size(), value);
  EXPECT_TRUE(!reads || at == bytes.data() + field.size()) << field;
  return reads;
}

double Parsed(const std::string& field) {
  const bool negative = field[0] == '-';
  double value = 0.0;
  std::from_chars(field.data() + negative, field.data() + field.size(), value);
  return negative ? -value : value;
}

// The parse's value, and neither neighbour.
void ExpectReadsAsParsed(const std::string& field) {
  const double value = Parsed(field);
  EXPECT_TRUE(ReadsAs(field, value)) << field;
  EXPECT_FALSE(ReadsAs(field, std::nextafter(value, INFINITY))) << field << " one up";
  EXPECT_FALSE(ReadsAs(field, std::nextafter(value, -INFINITY))) << field << " one down";
}

TEST(PlainDecimal, ReadsAsTheFullParse) {
  std::mt19937_64 random(2027);
  for (int k = 0; k < 200000; ++k) {
    const int digits = 1 + static_cast<int>(random() % 24);
    std::string field = random() % 2 ? "-" : "";
    for (int d = 0; d < digits; ++d)
      field += static_cast<char>('0' + random() % 10);
    const int point = static_cast<int>(random() % (digits + 1));
    if (point > 0 && point < digits)
      field.insert(field.size() - static_cast<std::size_t>(digits - point), ".");
    ExpectReadsAsParsed(field);
  }
}

TEST(PlainDecimal, ReadsHalfwayPointsToTheEvenNeighbour) {
  const char* const fields[] = {
      "9007199254740993",    "9007199254740995",     "9007199254740993.0", "18014398509481986",
      "18014398509481990",   "9223372036854777856",  "9007199254740991.5", "9007199254740991.25",
      "9007199254740991.75", "4503599627370495.5",   "4503599627370496.5", "0.30000000000000004",
      "9007199254740992",    "18446744073709551615", "1.7976931348623157", "0.000000000000000001"};
  for (const char* field : fields)
    ExpectReadsAsParsed(field);
}

TEST(PlainDecimal, TakesOnlyPlainDecimalNotation) {
  EXPECT_TRUE(ReadsAs("5.", 5.0));
  EXPECT_TRUE(ReadsAs("-0", -0.0));
  EXPECT_FALSE(ReadsAs("-0", 0.0));
  EXPECT_FALSE(ReadsAs("0", -0.0));
  EXPECT_TRUE(ReadsAs("12", 12.0, "\t3"));
  for (const char* field : {"1e5", "1.2.3", "+1", "-", ".5", "-.5", "1-2", "1:2", "1,5", "", "x"})
    EXPECT_FALSE(ReadsAs(field, Parsed(std::string(field) + "0"))) << field;
}

}  // namespace
