// Conversion of a value's token to a double, independent of the locale.
#ifndef VX_FORMAT_NUMBER_H
#define VX_FORMAT_NUMBER_H

namespace vxformat_internal {

// Reads the number at the start of [begin, end) as the C library's strtod
// does in the "C" locale, minus its hexadecimal, infinity and not-a-number
// forms: leading white space, an optional sign, digits with at most one full
// stop, an optional exponent; the rest of the token is ignored. Correctly
// rounded; out-of-range magnitudes give +-infinity or +-0. A token that does
// not begin with a number gives 0.0.
double ConvertToken(const char* begin, const char* end);

}  // namespace vxformat_internal

#endif  // VX_FORMAT_NUMBER_H
