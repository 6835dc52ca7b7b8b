// Small spellings that the check and vxtxt share, so that each is written
// once: a count with its noun, an integer, a text between JSON's quotes.
#ifndef VXCHECK_TEXT_H
#define VXCHECK_TEXT_H

#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace vxcheck {

// An integer in decimal digits, in every locale alike.
template <typename Integer>
std::string DecimalText(Integer value) {
  static_assert(std::is_integral_v<Integer>, "an integer");
  char digits[24];
  const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, result.ptr);
}

// "1 field", "2 fields", "0 fields".
std::string Plural(std::size_t count, std::string_view one, std::string_view many);

// The text between double quotes as JSON spells it; a byte of 128 or more
// is the character of the same number, as 8-bit text of Western Europe.
std::string JsonString(std::string_view text);

}  // namespace vxcheck

#endif  // VXCHECK_TEXT_H
