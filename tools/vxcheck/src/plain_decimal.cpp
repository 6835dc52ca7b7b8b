#include "plain_decimal.h"
#include "powers_of_ten.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace vxcheck {

namespace {

// Eight bytes of text, the first in the lowest byte.
std::uint64_t LoadWord(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  word = __builtin_bswap64(word);
#endif
  return word;
}

// How many of a word's bytes, from its first, are digits.
inline int LeadingDigits(std::uint64_t word) {
  constexpr std::uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0ULL;
  constexpr std::uint64_t kThrees = 0x3030303030303030ULL;
  // A digit's high nibble is 3, and so is that of the digit plus 6. A byte
  // from 0xFA on carries into the one after it, but is no digit itself.
  const std::uint64_t other = ((word & kHighNibbles) ^ kThrees) |
                              (((word + 0x0606060606060606ULL) & kHighNibbles) ^ kThrees);
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  const std::uint64_t marks = (((other & kLow7) + kLow7) | other) & ~kLow7;
  return marks == 0 ? 8 : __builtin_ctzll(marks) >> 3;
}

// The number that the first `count` bytes of a word, digits, write.
inline std::uint64_t DigitsValue(std::uint64_t word, int count) {
  // Zeros before them make eight digits.
  if (count < 8)
    word = word << (8 * (8 - count)) | 0x3030303030303030ULL >> (8 * count);
  word -= 0x3030303030303030ULL;
  word = word * 10 + (word >> 8);
  constexpr std::uint64_t kPairs = 0x000000FF000000FFULL;
  return (((word & kPairs) * (100 + (1000000ULL << 32))) +
          (((word >> 16) & kPairs) * (1 + (10000ULL << 32)))) >>
         32;
}

// A field's digits, the point left out: the number they write while it
// fits 64 bits.
struct Digits {
  std::uint64_t value = 0;
  bool held = true;
  int count = 0;
};

// The digits from `at` on, a word at a time, into `digits`. Returns their
// end.
inline const char* TakeDigits(const char* at, const char* end, Digits& digits) {
  static const std::uint64_t kScales[] = {1,      10,      100,      1000,     10000,
                                          100000, 1000000, 10000000, 100000000};
  // Below this, eight digits more still fit.
  constexpr std::uint64_t kRoomForEight = (UINT64_MAX - 99999999) / 100000000;
  for (;;) {
    const std::uint64_t word = LoadWord(at);
    int run = LeadingDigits(word);
    if (end - at < run)
      run = static_cast<int>(end - at);
    if (run == 0)
      return at;
    digits.held = digits.held && digits.value <= kRoomForEight;
    digits.value = digits.value * kScales[run] + DigitsValue(word, run);
    digits.count += run;
    at += run;
    // Fewer than eight: a byte that is no digit, or the end, came.
    if (run < 8)
      return at;
  }
}

// A number of 128 bits, and what the exact comparison needs of it.
struct Wide {
  std::uint64_t high;
  std::uint64_t low;
};

Wide Product(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32;
  const std::uint64_t bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
  const std::uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh;
  const std::uint64_t highLow = aHigh * bLow, highHigh = aHigh * bHigh;
  const std::uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFFu) + (highLow & 0xFFFFFFFFu);
  return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
          (middle << 32) | (lowLow & 0xFFFFFFFFu)};
}

// a - b, for a at least b.
Wide Difference(Wide a, Wide b) {
  return {a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low};
}

bool Less(Wide a, Wide b) {
  return a.high < b.high || (a.high == b.high && a.low < b.low);
}

int BitLength(Wide a) {
  return a.high != 0 ? 128 - __builtin_clzll(a.high) : a.low != 0 ? 64 - __builtin_clzll(a.low) : 0;
}

// For a shift that keeps every bit (see BitLength).
Wide ShiftedLeft(Wide a, int shift) {
  if (shift == 0)
    return a;
  if (shift >= 64)
    return {a.low << (shift - 64), 0};
  return {a.high << shift | a.low >> (64 - shift), a.low << shift};
}

// Whether `value`, positive and normal, is digits / 10^decimals correctly
// rounded (to nearest, ties to even), decimals at most 19: where the
// quotient lies against the halfway points beside value, in integers.
bool RoundsTo(std::uint64_t digits, int decimals, double value) {
  // value = significand * 2^power, the significand of 53 bits.
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  constexpr std::uint64_t kLeadingBit = std::uint64_t{1} << 52;
  const std::uint64_t significand = (bits & (kLeadingBit - 1)) | kLeadingBit;
  const int power = static_cast<int>(bits >> 52) - 1075;
  const std::uint64_t scale = kIntegerPowersOfTen[decimals];
  // Four times value and the quotient, both times scale * 2^-power (or
  // both times scale when power is positive): value's neighbours lie 4
  // scale away, but 2 scale below the least significand of a binade.
  Wide quotient{0, digits};
  Wide near = Product(significand << 2, scale);
  const int quotientShift = 2 - power;
  if (quotientShift >= 0) {
    if (BitLength(quotient) + quotientShift > 126)
      return false;
    quotient = ShiftedLeft(quotient, quotientShift);
  } else {
    if (BitLength(near) - quotientShift > 126)
      return false;
    near = ShiftedLeft(near, -quotientShift);
  }
  const Wide unit = ShiftedLeft(Wide{0, scale}, quotientShift >= 0 ? 0 : -quotientShift);
  const Wide above = ShiftedLeft(unit, 1);
  const Wide below = significand == kLeadingBit ? unit : above;
  // A quotient halfway between two doubles goes to the one of even
  // significand (value's, at the least significand of a binade, is even).
  const bool even = (significand & 1) == 0;
  if (Less(near, quotient)) {
    const Wide gap = Difference(quotient, near);
    return Less(gap, above) || (even && !Less(above, gap));
  }
  const Wide gap = Difference(near, quotient);
  return Less(gap, below) || (even && !Less(below, gap));
}

}  // namespace

namespace {

// PlainFieldReadsAs, inlined into the line's loop.
inline bool FieldReadsAs(const char*& at, const char* end, double value) {
  static const double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const bool negative = *at == '-';
  const char* const start = at + (negative ? 1 : 0);
  Digits digits;
  const char* p = TakeDigits(start, end, digits);
  const int whole = digits.count;
  if (whole > 0 && p < end && *p == '.')
    p = TakeDigits(p + 1, end, digits);
  const int decimals = digits.count - whole;
  if (whole == 0 || (p < end && *p != ' ' && *p != '\t') || std::signbit(value) != negative)
    return false;
  at = p;
  const double magnitude = std::fabs(value);
  // Digits below 2^53 and a power of ten below 10^23 are held exactly, so
  // their quotient is the one correctly rounded.
  if (digits.held && digits.value <= (std::uint64_t{1} << 53) && decimals <= 22)
    return static_cast<double>(digits.value) / kPowersOfTen[decimals] == magnitude;
  if (digits.held && decimals <= 19 && std::isnormal(magnitude))
    return RoundsTo(digits.value, decimals, magnitude);
  double parsed;
  const std::from_chars_result result = std::from_chars(start, p, parsed);
  return result.ec == std::errc() && result.ptr == p && parsed == magnitude;
}

}  // namespace

bool PlainFieldReadsAs(const char*& at, const char* end, double value) {
  return FieldReadsAs(at, end, value);
}

bool PlainLineReadsAsWritten(std::string_view body, const double* values, int width) {
  const char* at = body.data();
  const char* const end = at + body.size();
  for (int field = 0;; ++field) {
    while (at < end && (*at == ' ' || *at == '\t'))
      ++at;
    if (at == end)
      return field == width;
    if (field == width || !FieldReadsAs(at, end, values[field]))
      return false;
  }
}

}  // namespace vxcheck
