// Conversion of a value's token to a double, independent of the locale.
#ifndef VX_FORMAT_NUMBER_H
#define VX_FORMAT_NUMBER_H

#include <cstddef>

namespace vxformat::internal {

// Reads the number at the start of [begin, end) as the C library's strtod
// does in the "C" locale, minus its hexadecimal, infinity and not-a-number
// forms: leading white space, an optional sign, digits with at most one full
// stop, an optional exponent; the rest of the token is ignored. Correctly
// rounded; out-of-range magnitudes give +-infinity or +-0. A token that does
// not begin with a number gives 0.0.
double ConvertToken(const char* begin, const char* end);

// Bytes past the end of a text that the fast parsers may load from (never
// use) when the caller says they are there, and bytes before its start.
inline constexpr std::size_t kReadAhead = 64;
inline constexpr std::size_t kLookBehind = 16;

// The same conversion for a number followed by its separator, in the common
// case that every character up to the separator is numeric: no white space
// is skipped and no exponent is read (its letter is no numeric character).
// Gives false when the text does not open a number; otherwise sets value and
// the end of the number. ConvertRun in fixed_point.h adds the fast path.
bool ConvertNumericRun(const char* begin, const char* end, double& value, const char*& stop);

}  // namespace vxformat::internal

#endif  // VX_FORMAT_NUMBER_H
