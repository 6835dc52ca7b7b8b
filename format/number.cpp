#include "number.h"

#include "fixed_point.h"
#include "significand.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

namespace vxformat_internal {

namespace {

bool IsDigit(char c) {
  return static_cast<unsigned char>(c - '0') < 10;
}

bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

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

// Every digit is read once: a significand of at most 19 digits is exact, and
// converts as it stands; only a longer one, or the rare number that the
// significand cannot decide, is read again by from_chars.
double ConvertSpan(const DecimalSpan& span) {
  double value = 0.0;
  if (span.digitCount <= 19 && ConvertSignificand(span.significand, span.exponent, value))
    return value;
  const std::from_chars_result result = std::from_chars(span.begin, span.end, value);
  if (result.ec == std::errc::result_out_of_range)
    return OutOfRangeMagnitude(span);
  return result.ec == std::errc() ? value : 0.0;
}

bool OpensNumber(const char* p, const char* end) {
  return p != end && (IsDigit(*p) || (*p == '.' && p + 1 != end && IsDigit(p[1])));
}

}  // namespace

bool ConvertNumericRun(const char* begin, const char* end, double& value, const char*& stop) {
  if (begin == end)
    return false;
  const char* p = begin;
  const bool negative = *p == '-';
  p += (*p == '-') | (*p == '+');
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
