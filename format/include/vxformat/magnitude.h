// What a decimal number beyond the range of a double reads as.
#ifndef VX_FORMAT_MAGNITUDE_H
#define VX_FORMAT_MAGNITUDE_H

#include <string_view>

namespace vxformat {

// from_chars leaves its value alone when a magnitude is out of range; the C
// library's strtod gives infinity above the range and zero below it, and so
// does this. `number` is the number without its sign, as from_chars read
// it: digits with at most one full stop, then perhaps an exponent (e or E,
// an optional sign and digits). Out of range means far above 1 or far below
// it, so the order of magnitude decides.
double OutOfRangeMagnitude(std::string_view number);

}  // namespace vxformat

#endif  // VX_FORMAT_MAGNITUDE_H
