#include "vxcheck/written_number.h"

#include "powers_of_ten.h"

#include "vxformat/magnitude.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace vxcheck {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Skips a run of digits and says how many there were.
std::size_t SkipDigits(std::string_view text, std::size_t& at) {
  const std::size_t start = at;
  while (at < text.size() && IsDigit(text[at]))
    ++at;
  return at - start;
}

// Below 2^29 a unit in the last place is under 10^-7, so no two multiples
// of 10^-7 read as the same double.
constexpr double kSixDecimalsEnd = 536870912.0;

int DigitCount(std::uint64_t n) {
  int count = 1;
  while (count < 16 && n >= kIntegerPowersOfTen[count])
    ++count;
  return count;
}

// The `width` last decimal digits of n, leading zeros kept, two at a time
// from the last back: each byte is stored once where it stays (a copy out
// of a scratch would load bytes just stored, which the processor waits
// for). Returns the end.
char* WriteDigits(std::uint64_t n, int width, char* out) {
  static const char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char* const end = out + width;
  char* at = end;
  for (; at - out >= 2; n /= 100) {
    at -= 2;
    std::memcpy(at, kPairs + 2 * (n % 100), 2);
  }
  if (at > out)
    *out = static_cast<char>('0' + n % 10);
  return end;
}

// The shortest text of a value that a decimal of at most six decimals
// reads as, the usual value of a data file: |value| below 2^29 and
// m / 10^6 rounding to it, m an integer (the division of two exact doubles
// rounds as reading "m / 10^6" written out does). Any text with no more
// digits than m's, trailing zeros dropped, is a multiple of 10^-7 within
// the value's half units in the last place, and only m / 10^6 is; so its
// digits are those, written as std::to_chars writes them: without an
// exponent or with one, whichever is shorter, without on a tie. False,
// writing nothing, for any other value.
bool WriteSixDecimalsText(char*& at, double value) {
  const double magnitude = std::fabs(value);
  if (!(magnitude < kSixDecimalsEnd))
    return false;
  std::uint64_t m = static_cast<std::uint64_t>(magnitude * 1e6 + 0.5);
  if (static_cast<double>(m) / 1e6 != magnitude)
    return false;
  char* out = at;
  if (std::signbit(value))
    *out++ = '-';
  if (m == 0) {
    *out++ = '0';
    at = out;
    return true;
  }
  int last = -6;  // the power of ten of the last digit kept
  for (; m % 10 == 0; m /= 10)
    ++last;
  const int count = DigitCount(m);    // 15 at most
  const int lead = last + count - 1;  // the power of ten of the first digit
  const int fixedLength = last >= 0 ? lead + 1 : lead >= 0 ? count + 1 : count + 1 - lead;
  const int exponentLength = count + (count > 1 ? 1 : 0) + 4;  // |lead| < 10
  if (fixedLength <= exponentLength && last >= 0) {
    out = WriteDigits(m, count, out);
    out = std::fill_n(out, last, '0');
  } else if (fixedLength <= exponentLength && lead >= 0) {
    const std::uint64_t decimals = kIntegerPowersOfTen[-last];
    out = WriteDigits(m / decimals, lead + 1, out);
    *out++ = '.';
    out = WriteDigits(m % decimals, -last, out);
  } else if (fixedLength <= exponentLength) {
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, -lead - 1, '0');
    out = WriteDigits(m, count, out);
  } else {
    const std::uint64_t rest = kIntegerPowersOfTen[count - 1];
    out = WriteDigits(m / rest, 1, out);
    if (count > 1) {
      *out++ = '.';
      out = WriteDigits(m % rest, count - 1, out);
    }
    *out++ = 'e';
    *out++ = lead < 0 ? '-' : '+';
    *out++ = '0';
    *out++ = static_cast<char>('0' + (lead < 0 ? -lead : lead));
  }
  at = out;
  return true;
}

}  // namespace

bool ParseWrittenNumber(std::string_view text, double& value) {
  std::size_t at = 0;
  const bool negative = at < text.size() && text[at] == '-';
  at += at < text.size() && (text[at] == '-' || text[at] == '+');
  const std::size_t numberStart = at;
  std::size_t digits = SkipDigits(text, at);
  if (at < text.size() && text[at] == '.') {
    ++at;
    digits += SkipDigits(text, at);
  }
  if (digits == 0)
    return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    at += at < text.size() && (text[at] == '-' || text[at] == '+');
    if (SkipDigits(text, at) == 0)
      return false;
  }
  if (at != text.size())
    return false;
  const std::string_view number = text.substr(numberStart);
  double magnitude = 0.0;
  const std::from_chars_result result =
      std::from_chars(number.data(), number.data() + number.size(), magnitude);
  if (result.ec == std::errc::result_out_of_range)
    magnitude = vxformat::OutOfRangeMagnitude(number);
  value = negative ? -magnitude : magnitude;
  return true;
}

char* WriteShortestText(char* at, double value) {
  if (WriteSixDecimalsText(at, value))
    return at;
  if (std::isfinite(value))
    return std::to_chars(at, at + kShortestTextMax, value).ptr;
  const std::string_view text = std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
  return std::copy(text.begin(), text.end(), at);
}

std::string ShortestText(double value) {
  char text[kShortestTextMax];
  return std::string(text, WriteShortestText(text, value));
}

std::string ValueList(const double* values, int count) {
  std::string list;
  for (int v = 0; v < count; ++v)
    list += (v == 0 ? "" : " ") + ShortestText(values[v]);
  return list;
}

}  // namespace vxcheck
