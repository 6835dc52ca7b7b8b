#include "number.h"

#include "fixed_point.h"
#include "significand.h"
#include "vxformat/magnitude.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <system_error>

namespace vxformat {

namespace internal {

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

// Every digit is read once: a significand of at most 19 digits is exact, and
// converts as it stands; only a longer one, or the rare number that the
// significand cannot decide, is read again by from_chars.
double ConvertSpan(const DecimalSpan& span) {
  double value = 0.0;
  if (span.digitCount <= 19 && ConvertSignificand(span.significand, span.exponent, value))
    return value;
  const std::from_chars_result result = std::from_chars(span.begin, span.end, value);
  if (result.ec == std::errc::result_out_of_range)
    return OutOfRangeMagnitude(
        std::string_view(span.begin, static_cast<std::size_t>(span.end - span.begin)));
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

}  // namespace internal

// The digits alone lie in [10^(order-1), 10^order): order counts the
// integer digits from the first significant one on, or, below 1, the zeros
// between the full stop and the first significant digit, negated. Every
// such zero counts, however many there are.
double OutOfRangeMagnitude(std::string_view number) {
  const char* p = number.data();
  const char* const end = p + number.size();
  long long order = 0;
  bool significant = false;
  for (; p != end && internal::IsDigit(*p); ++p) {
    significant = significant || *p != '0';
    order += significant;
  }
  if (p != end && *p == '.') {
    for (++p; p != end && internal::IsDigit(*p); ++p) {
      if (!significant && *p == '0')
        --order;
      significant = significant || *p != '0';
    }
  }
  long long exponent = 0;
  if (p != end) {  // the exponent
    ++p;
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+'))
      ++p;
    exponent = internal::ReadExponentDigits(p, end);
    if (negative)
      exponent = -exponent;
  }
  return order + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

}  // namespace vxformat
