#include "vxcheck/written_number.h"

#include "vxformat/magnitude.h"

#include <charconv>
#include <cmath>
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

std::string ShortestText(double value) {
  if (std::isnan(value))
    return "nan";
  if (std::isinf(value))
    return value < 0 ? "-inf" : "inf";
  char text[32];
  const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string ValueList(const double* values, int count) {
  std::string list;
  for (int v = 0; v < count; ++v)
    list += (v == 0 ? "" : " ") + ShortestText(values[v]);
  return list;
}

}  // namespace vxcheck
