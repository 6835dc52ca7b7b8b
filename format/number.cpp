#include "number.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace vxformat_internal {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// from_chars leaves the value alone when the magnitude is out of range; the C
// library gives infinity above the range and zero below it. The number's
// order of magnitude tells which: out of range means far above 1 or far
// below it.
double OutOfRangeMagnitude(const char* p, const char* end) {
  long long order = 0;  // the value lies in [10^(order-1), 10^order)
  bool seenNonZero = false;
  for (; p != end && IsDigit(*p); ++p) {
    seenNonZero = seenNonZero || *p != '0';
    if (seenNonZero)
      ++order;
  }
  if (p != end && *p == '.') {
    for (++p; p != end && IsDigit(*p) && !seenNonZero; ++p) {
      seenNonZero = *p != '0';
      if (!seenNonZero)
        --order;
    }
    while (p != end && IsDigit(*p))
      ++p;
  }
  long long exponent = 0;
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+'))
      ++p;
    constexpr long long kSaturated = 1000000000LL;
    for (; p != end && IsDigit(*p); ++p) {
      if (exponent < kSaturated)
        exponent = exponent * 10 + (*p - '0');
    }
    if (negative)
      exponent = -exponent;
  }
  return order + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

}  // namespace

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
  // from the infinity and not-a-number forms it would otherwise accept.
  const bool opensNumber =
      p != end && (IsDigit(*p) || (*p == '.' && p + 1 != end && IsDigit(p[1])));
  if (!opensNumber)
    return 0.0;
  double magnitude = 0.0;
  const std::from_chars_result result = std::from_chars(p, end, magnitude);
  if (result.ec == std::errc::result_out_of_range)
    magnitude = OutOfRangeMagnitude(p, result.ptr);
  else if (result.ec != std::errc())
    return 0.0;
  return negative ? -magnitude : magnitude;
}

}  // namespace vxformat_internal
