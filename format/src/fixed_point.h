// The exact conversion of the fixed-point numbers that exports write, small
// enough to inline into the data pass: a call per value costs as much as the
// conversion. Only the reader's own sources include it; they are all built
// with the same floating-point flags.
#ifndef VX_FORMAT_FIXED_POINT_H
#define VX_FORMAT_FIXED_POINT_H

#include <cfloat>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "number.h"

namespace vxformat::internal {

// One correctly rounded IEEE division needs arithmetic in double precision
// proper; x87 extended precision rounds twice. Without it the exact fast
// paths are off and from_chars does all (the Windows build compiles the
// reader for SSE2).
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD == 0
inline constexpr bool kDoubleArithmetic = true;
#else
inline constexpr bool kDoubleArithmetic = false;
#endif

// Digits go word by word where the first character loads as the low byte.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
inline constexpr bool kLittleEndian = true;
#else
inline constexpr bool kLittleEndian = false;
#endif

// Powers of ten that a double holds exactly.
inline constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

inline constexpr std::uint64_t kIntegerPowers[] = {1,
                                                   10,
                                                   100,
                                                   1000,
                                                   10000,
                                                   100000,
                                                   1000000,
                                                   10000000,
                                                   100000000,
                                                   1000000000,
                                                   10000000000,
                                                   100000000000,
                                                   1000000000000,
                                                   10000000000000,
                                                   100000000000000,
                                                   1000000000000000,
                                                   10000000000000000,
                                                   100000000000000000,
                                                   1000000000000000000,
                                                   10000000000000000000u};

// Flips the sign bit without a branch: signs in data are random.
inline double Negated(double magnitude, bool negative) {
  std::uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  bits ^= static_cast<std::uint64_t>(negative) << 63;
  std::memcpy(&magnitude, &bits, sizeof bits);
  return magnitude;
}

// Each byte of the loaded word, minus '0', is a digit value when it is
// below 10.
inline std::uint64_t LoadDigitValues(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word ^ 0x3030303030303030ULL;
}

// The high bit of every byte that is no digit value. A carry can only
// corrupt bytes after the first non-digit, which never count.
inline std::uint64_t NonDigitBytes(std::uint64_t values) {
  return (values | (values + 0x7676767676767676ULL)) & 0x8080808080808080ULL;
}

// How many digits lead the word, given its non-zero NonDigitBytes.
inline int LeadingDigits(std::uint64_t nonDigits) {
  return __builtin_ctzll(nonDigits) >> 3;
}

// The number formed by the first `count` (0..7) digit values of the word.
inline std::uint64_t DigitWordValue(std::uint64_t values, int count) {
  // Zeros in front of the digits; two steps keep a count of 0 defined.
  values = (values << 8) << (8 * (7 - count));
  values = values * 10 + (values >> 8);
  constexpr std::uint64_t kPairs = 0x000000FF000000FFULL;
  constexpr std::uint64_t kHigh = 100 + (1000000ULL << 32);
  constexpr std::uint64_t kLow = 1 + (10000ULL << 32);
  return (((values & kPairs) * kHigh) + (((values >> 16) & kPairs) * kLow)) >> 32;
}

// An optional sign, then one to seven digits, then optionally a full stop
// and up to seven digits: at most 14 digits, exact as a double like the
// power of ten, so one division rounds correctly. Up to 17 bytes after
// `begin` are loaded, which the caller guarantees readable; false for any
// other text, and for a number that would run past `end`.
inline bool ConvertFixedPointRun(const char* begin, const char* end, double& value,
                                 const char*& stop) {
  if (!kDoubleArithmetic || !kLittleEndian)
    return false;
  const char* p = begin;
  const bool negative = *p == '-';
  p += (*p == '-') | (*p == '+');
  const std::uint64_t integer = LoadDigitValues(p);
  const std::uint64_t integerEnds = NonDigitBytes(integer);
  if (integerEnds == 0 || (integerEnds & 0x80) != 0)
    return false;
  const int integerDigits = LeadingDigits(integerEnds);
  std::uint64_t significand = DigitWordValue(integer, integerDigits);
  p += integerDigits;
  int fractionDigits = 0;
  if (*p == '.') {
    const std::uint64_t fraction = LoadDigitValues(p + 1);
    const std::uint64_t fractionEnds = NonDigitBytes(fraction);
    if (fractionEnds == 0)
      return false;
    fractionDigits = LeadingDigits(fractionEnds);
    significand =
        significand * kIntegerPowers[fractionDigits] + DigitWordValue(fraction, fractionDigits);
    p += 1 + fractionDigits;
  }
  if (p > end)
    return false;
  // Below 2^63: the signed conversion is the single instruction.
  const double exact = static_cast<double>(static_cast<std::int64_t>(significand));
  value = Negated(exact / kExactPowers[fractionDigits], negative);
  stop = p;
  return true;
}

// ConvertNumericRun, by the fast path first when the caller says kReadAhead
// bytes after `end` are readable (paddedEnd).
inline bool ConvertRun(const char* begin, const char* end, bool paddedEnd, double& value,
                       const char*& stop) {
  static_assert(kReadAhead >= 17, "the fast path loads up to 17 bytes from the start");
  assert(begin <= end);
  return (paddedEnd && begin != end && ConvertFixedPointRun(begin, end, value, stop)) ||
         ConvertNumericRun(begin, end, value, stop);
}

}  // namespace vxformat::internal

#endif  // VX_FORMAT_FIXED_POINT_H
