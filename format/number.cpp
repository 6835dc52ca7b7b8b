#include "number.h"

#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

namespace vxformat_internal {

namespace {

// One correctly rounded IEEE division needs arithmetic in double precision
// proper; x87 extended precision rounds twice. Without it the exact fast
// paths are off and from_chars does all (the Windows build compiles this
// file for SSE2).
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD == 0
constexpr bool kDoubleArithmetic = true;
#else
constexpr bool kDoubleArithmetic = false;
#endif

// Digits go word by word where the first character loads as the low byte.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool kLittleEndian = true;
#else
constexpr bool kLittleEndian = false;
#endif

bool IsDigit(char c) {
  return static_cast<unsigned char>(c - '0') < 10;
}

bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Flips the sign bit without a branch: signs in data are random.
double Negated(double magnitude, bool negative) {
  std::uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  bits ^= static_cast<std::uint64_t>(negative) << 63;
  std::memcpy(&magnitude, &bits, sizeof bits);
  return magnitude;
}

// Powers of ten that a double holds exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

constexpr long long kSaturatedExponent = 1000000000LL;

// Reads the digits of an exponent, saturating far beyond any double's range.
long long ReadExponentDigits(const char*& p, const char* end) {
  long long value = 0;
  for (; p != end && IsDigit(*p); ++p) {
    if (value < kSaturatedExponent)
      value = value * 10 + (*p - '0');
  }
  return value;
}

// The decimal number at the start of a text, as far as the grammar reaches.
struct DecimalSpan {
  const char* begin;  // the first digit or the full stop
  const char* end;    // just past the number
  // value = significand * 10^exponent, exactly when digitCount <= 19
  std::uint64_t significand;
  long long digitCount;  // leading zeros included
  long long exponent;
};

// Reads digits with at most one full stop and, if asked, an exponent from
// begin, which the caller has checked opens a number. Locals, not the
// struct, carry the digits so that they stay in registers.
DecimalSpan ScanDecimal(const char* const begin, const char* const end, bool withExponent) {
  const char* p = begin;
  std::uint64_t significand = 0;
  for (; p != end && IsDigit(*p); ++p)
    significand = significand * 10 + static_cast<unsigned>(*p - '0');
  long long digitCount = p - begin;
  long long exponent = 0;
  if (p != end && *p == '.') {
    const char* const fraction = ++p;
    for (; p != end && IsDigit(*p); ++p)
      significand = significand * 10 + static_cast<unsigned>(*p - '0');
    digitCount += p - fraction;
    exponent = -(p - fraction);
  }
  const char* numberEnd = p;
  // An exponent counts only with a digit: "1e" and "1e+" end before the e.
  if (withExponent && p != end && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    const bool negative = q != end && *q == '-';
    if (q != end && (*q == '-' || *q == '+'))
      ++q;
    if (q != end && IsDigit(*q)) {
      const long long written = ReadExponentDigits(q, end);
      exponent += negative ? -written : written;
      numberEnd = q;
    }
  }
  return DecimalSpan{begin, numberEnd, significand, digitCount, exponent};
}

// With an exact significand of at most 2^53 and an exact power of ten, one
// IEEE multiplication or division rounds correctly.
bool ConvertExactly(const DecimalSpan& span, double& value) {
  constexpr std::uint64_t kMaxExactSignificand = std::uint64_t{1} << 53;
  if (!kDoubleArithmetic || span.digitCount > 19 || span.significand > kMaxExactSignificand)
    return false;
  if (span.significand == 0) {
    value = 0.0;
    return true;
  }
  if (span.exponent < -22 || span.exponent > 22)
    return false;
  const double significand = static_cast<double>(span.significand);
  value = span.exponent < 0 ? significand / kExactPowers[-span.exponent]
                            : significand * kExactPowers[span.exponent];
  return true;
}

// from_chars leaves the value alone when the magnitude is out of range; the
// C library gives infinity above the range and zero below it. Out of range
// means far above 1 or far below it, so the order of magnitude decides.
double OutOfRangeMagnitude(const DecimalSpan& span) {
  const char* p = span.begin;
  long long order = 0;  // the value lies in [10^(order-1), 10^order)
  for (; p != span.end && IsDigit(*p); ++p) {
    if (order > 0 || *p != '0')
      ++order;
  }
  if (p != span.end && *p == '.') {
    for (++p; p != span.end && order == 0 && *p == '0'; ++p)
      --order;
    while (p != span.end && IsDigit(*p))
      ++p;
  }
  long long exponent = 0;
  if (p != span.end) {  // the exponent, which ScanDecimal has checked
    ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
      ++p;
    exponent = ReadExponentDigits(p, span.end);
    if (negative)
      exponent = -exponent;
  }
  return order + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

double ConvertSpan(const DecimalSpan& span) {
  double value = 0.0;
  if (ConvertExactly(span, value))
    return value;
  const std::from_chars_result result = std::from_chars(span.begin, span.end, value);
  if (result.ec == std::errc::result_out_of_range)
    return OutOfRangeMagnitude(span);
  return result.ec == std::errc() ? value : 0.0;
}

bool OpensNumber(const char* p, const char* end) {
  return p != end && (IsDigit(*p) || (*p == '.' && p + 1 != end && IsDigit(p[1])));
}

// Word-at-a-time digits for the fixed-point numbers that exports write. Each
// byte of a loaded word, minus '0', is a digit value when it is below 10.
std::uint64_t LoadDigitValues(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word ^ 0x3030303030303030ULL;
}

// How many of the eight bytes, from the first on, are digit values (0..9).
// A carry can only corrupt bytes after the first non-digit, which do not count.
int LeadingDigitCount(std::uint64_t values) {
  const std::uint64_t nonDigit =
      (values | (values + 0x7676767676767676ULL)) & 0x8080808080808080ULL;
  return nonDigit == 0 ? 8 : __builtin_ctzll(nonDigit) >> 3;
}

// The number formed by the first `count` (1..7) digit values of the word.
std::uint64_t DigitWordValue(std::uint64_t values, int count) {
  values <<= 8 * (8 - count);  // zeros in front of the digits
  values = values * 10 + (values >> 8);
  constexpr std::uint64_t kPairs = 0x000000FF000000FFULL;
  constexpr std::uint64_t kHigh = 100 + (1000000ULL << 32);
  constexpr std::uint64_t kLow = 1 + (10000ULL << 32);
  return (((values & kPairs) * kHigh) + (((values >> 16) & kPairs) * kLow)) >> 32;
}

constexpr std::uint64_t kIntegerPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

int ClampedCount(int count, const char* p, const char* end) {
  return end - p < count ? static_cast<int>(end - p) : count;
}

// The digits-point-digits number of at most seven digits on each side,
// without a branch on the data; false for anything else.
bool ConvertFixedPoint(const char* p, const char* end, double& magnitude, const char*& stop) {
  const int integerDigits = ClampedCount(LeadingDigitCount(LoadDigitValues(p)), p, end);
  if (integerDigits == 0 || integerDigits == 8)
    return false;
  std::uint64_t significand = DigitWordValue(LoadDigitValues(p), integerDigits);
  p += integerDigits;
  int fractionDigits = 0;
  if (p != end && *p == '.') {
    ++p;
    const std::uint64_t values = LoadDigitValues(p);
    fractionDigits = ClampedCount(LeadingDigitCount(values), p, end);
    if (fractionDigits == 8)
      return false;
    if (fractionDigits > 0)
      significand =
          significand * kIntegerPowers[fractionDigits] + DigitWordValue(values, fractionDigits);
    p += fractionDigits;
  }
  // At most 14 digits: exact as a double, like the power of ten.
  magnitude = static_cast<double>(significand) / kExactPowers[fractionDigits];
  stop = p;
  return true;
}

}  // namespace

bool ConvertNumericRun(const char* begin, const char* end, bool paddedEnd, double& value,
                       const char*& stop) {
  if (begin == end)
    return false;
  const char* p = begin;
  const bool negative = *p == '-';
  p += (*p == '-') | (*p == '+');
  double magnitude;
  if (kDoubleArithmetic && kLittleEndian && paddedEnd &&
      ConvertFixedPoint(p, end, magnitude, stop)) {
    value = Negated(magnitude, negative);
    return true;
  }
  if (!OpensNumber(p, end))
    return false;
  const DecimalSpan span = ScanDecimal(p, end, false);
  value = Negated(ConvertSpan(span), negative);
  stop = span.end;
  return true;
}

double ConvertToken(const char* begin, const char* end) {
  const char* p = begin;
  while (p != end && IsCSpace(*p))
    ++p;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  // What follows must open a decimal number; this also keeps from_chars away
  // from the infinity and not-a-number forms that it would accept.
  if (!OpensNumber(p, end))
    return 0.0;
  return Negated(ConvertSpan(ScanDecimal(p, end, true)), negative);
}

}  // namespace vxformat_internal
