// The line parsers and the conversion of a token to a double.
#include "vxformat/datafile.h"
#include "escape.h"
#include "fixed_point.h"
#include "number.h"
#include "read_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>

using vxformat::ParseThreeValues;
using vxformat::ParseTwoValues;

namespace {

// Values that no case produces, to see which out-parameters a parser wrote.
constexpr double kUntouched = -777.0;

struct ParseCase {
  std::string line;
  int width;  // 2 or 3 values
  double x, y, z;
};

void PrintTo(const ParseCase& c, std::ostream* out) {
  *out << EscapeString(c.line) << " as " << c.width << " values";
}

TEST(ParseValues, SeparatorsChosenPerLineThenCut) {
  const double u = kUntouched;
  const ParseCase cases[] = {
      {"0.5 12.25\n", 2, 0.5, 12.25, u},
      {"1.000000\t2.000000\t\n", 2, 1, 2, u},
      {"1.000000\t2.000000\t3.000000\t\n", 3, 1, 2, 3},
      {"1, 2, 3\n", 3, 1, 2, 3},
      {"1  2\n", 2, 1, 2, u},
      {"-1.5 +2\n", 2, -1.5, 2, u},
      {"1e5 2\n", 2, 1, 5, u},
      {"1e5 2 3\n", 3, 1, 5, 2},
      {"1  2e5 3\n", 2, 1, 200000, u},
      {"1,5;2,5\n", 2, 1, 5, u},
      {"1..2 3\n", 2, 1, 3, u},
      {"+-1 2\n", 2, 0, 2, u},
      {"1 2 3\n", 2, 1, 2, u},
      {"1 2\n", 3, 1, 2, u},
      {"1\n", 2, 1, u, u},
      {"1 \n", 2, 1, u, u},
      {"1\tMISSING\t3\t\n", 3, 1, 0, u},
      {"- .\n", 2, 0, 0, u},
      // The parsers themselves: a number with no character after it has no
      // separator (the reader gives a final line its line feed).
      {"1 2", 2, 1, u, u},
      {"5", 2, u, u, u},
      {"1\t\t0x5\n", 2, 1, 0, u},
      {"1  inf\n", 2, 1, 0, u},
      {"1 \t 2\n", 2, 1, 2, u},  // y: the tab skipped, " 2\n" read past its blank
      {"1,\t2\n", 2, 1, 2, u},   // y's token "2\n" after its tab
      {"1,,\t2\n", 2, 1, 2, u},  // both commas skipped, white space before the 2
      {"", 2, u, u, u},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c));
    double x = kUntouched, y = kUntouched, z = kUntouched;
    if (c.width == 2)
      ParseTwoValues(c.line, x, y);
    else
      ParseThreeValues(c.line, x, y, z);
    EXPECT_TRUE(SameBits(x, c.x)) << "x";
    EXPECT_TRUE(SameBits(y, c.y)) << "y";
    EXPECT_TRUE(SameBits(z, c.z)) << "z";
  }
}

TEST(ParseValues, TextEndsAtAZeroByte) {
  double x = kUntouched, y = kUntouched;
  ParseTwoValues(std::string("1 2\0 3\n", 7), x, y);
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(y, kUntouched);
}

struct ConversionCase {
  const char* token;
  double value;
};

// The expected values are the compiler's own correctly rounded reading of
// the same text, or the C library's result outside the range.
TEST(ConvertToken, FollowsTheDecimalGrammarOnly) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const ConversionCase cases[] = {
      {"0", 0.0},
      {"-0", -0.0},
      {"-0.000000", -0.0},
      {"1.", 1.0},
      {".5", 0.5},
      {"-.5", -0.5},
      {"1.e5", 1e5},
      {"2E-3", 2e-3},
      {"1e", 1.0},
      {"1e+", 1.0},
      {"1e-x", 1.0},
      {"+1", 1.0},
      {" \t\n\v\f\r7", 7.0},
      {"12abc", 12.0},
      {"0x10", 0.0},
      {"inf", 0.0},
      {"-infinity", 0.0},
      {"nan", 0.0},
      {".", 0.0},
      {".e5", 0.0},
      {"-", 0.0},
      {"--1", 0.0},
      {"+-1", 0.0},
      {"e5", 0.0},
      {"1,5", 1.0},
      {"00000000000000000000000000001.5", 1.5},
      {"0.000000000000000000000000000015", 1.5e-29},
      {"1234567890123456789012345", 1234567890123456789012345.0},
      // Ties and near-ties that need exact arithmetic.
      {"9007199254740993", 9007199254740993.0},
      {"1.00000000000000011102230246251565404236316680908203125", 1.0},
      {"1.00000000000000011102230246251565404236316680908203126", 1.0000000000000002},
      {"2.2250738585072011e-308", 2.2250738585072011e-308},
      // Fixed-point values that an x87 division rounds twice, and wrongly.
      {"837051781.737737", 837051781.737737},
      {"663449554.949763", 663449554.949763},
      {"35.98114371518054", 35.98114371518054},
      {"1154.084065391227", 1154.084065391227},
      {"6.716818144082013e-05", 6.716818144082013e-05},
      // Out of range as strtod has it: infinity above, zero or a denormal below.
      {"1e309", inf},
      {"-1e400", -inf},
      {"1e99999999999999999999", inf},
      {"0e99999999999999999999", 0.0},
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
      {"2e-324", 0.0},
      {"3e-324", 4.9406564584124654e-324},
      {"1e-310", 1e-310},
      {"0.0000000000000000000000000000000000000000000001e-300", 0.0},
      {"100000000000000000000000000000000000000e300", inf},
  };
  for (const ConversionCase& c : cases) {
    const char* end = c.token + std::strlen(c.token);
    const double value = vxformat::internal::ConvertToken(c.token, end);
    EXPECT_TRUE(SameBits(value, c.value)) << c.token;
  }
}

// Beyond the range, the order of magnitude decides between infinity and
// zero: every zero between the full stop and the first digit lowers it, not
// only the first. Longer than a line of the format, but from-csv reads such
// numbers, through the same rule.
TEST(ConvertToken, OutOfRangeCountsEveryLeadingZeroOfTheFraction) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::string zeros(400, '0');
  const struct {
    std::string token;
    double value;
  } cases[] = {
      {"0." + zeros + "1e50", 0.0},   // 1e-351
      {"0." + zeros + "1e720", inf},  // 1e319
      {zeros + "1e320", inf},         // leading zeros of the integer count for nothing
      {"-0." + zeros + "5e-1", -0.0},
  };
  for (const auto& c : cases) {
    const double value =
        vxformat::internal::ConvertToken(c.token.data(), c.token.data() + c.token.size());
    EXPECT_TRUE(SameBits(value, c.value)) << c.token;
  }
}

// The word-at-a-time path for fixed-point runs must agree with the plain
// one, also where the text ends inside a word or a digit run reaches eight.
TEST(ConvertNumericRun, PaddedAndPlainAgree) {
  const char* const runs[] = {
      "0.000000\t",
      "-523.123456\t",
      "734512.123456\t",
      "1234567.1234567\t",
      "12345678.5\t",
      "1.12345678\t",
      "-0.5 ",
      "7",
      "7.",
      "-.25\t",
      "+3.5\t",
      "99999999999999.9\t",
      "837051781.737737\t",
      "1..2 ",
      "-",
      "12,5",
      "1e5 ",
      // Around the word-at-a-time limits: seven digits a side, then eight.
      "-0.000000\t",
      "-0\t",
      "9999999.9999999\t",
      "9999999.99999999\t",
      "99999999.9999999\t",
      "0000000.0000001\t",
      "00000000.5\t",
      "0.00000001\t",
      // 15, 16, 19 and 20 significant digits: exact, rounded, and past a
      // 64-bit significand.
      "123456789.012345\t",
      "1234567890.123456\t",
      "1234567890.123456789\t",
      "12345678901.23456789\t",
      "9007199254740993.0\t",
      "18446744073709551615.5\t",
      "00000000000000000000000000001.25\t",
      // Far from 1: the largest finite double and below the smallest normal.
      "17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955863"
      "27668781715404589535143824642343213268894641827684675467035375169860499105765512820762454900"
      "90389328944075868508455133942304583236903222948165808559332123348274797826204144723168738177"
      "180919299881250404026184124858368.0\t",
      "1797693134862315708145274237317043567981.5\t",
      "0."
      "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
      "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
      "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
      "0000000000000000000000000494065645841246544\t",
  };
  for (const char* run : runs) {
    SCOPED_TRACE(EscapeString(run));
    const std::size_t size = std::strlen(run);
    // The padded form may load kReadAhead bytes past the end: give it digits
    // there, which it must not take.
    std::string padded = std::string(run) + std::string(vxformat::internal::kReadAhead, '9');
    const char* paddedEnd = padded.data() + size;
    double plainValue = kUntouched, paddedValue = kUntouched;
    const char* plainStop = nullptr;
    const char* paddedStop = nullptr;
    const bool plain =
        vxformat::internal::ConvertRun(run, run + size, false, plainValue, plainStop);
    const bool fast =
        vxformat::internal::ConvertRun(padded.data(), paddedEnd, true, paddedValue, paddedStop);
    ASSERT_EQ(plain, fast);
    if (!plain)
      continue;
    EXPECT_TRUE(SameBits(paddedValue, plainValue)) << "padded";
    EXPECT_EQ(plainStop - run, paddedStop - padded.data());
    EXPECT_TRUE(SameBits(plainValue, vxformat::internal::ConvertToken(run, plainStop)))
        << "ConvertToken";
  }
}

}  // namespace
