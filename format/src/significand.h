// The double nearest to a decimal number given as the significand and the
// exponent that a scan of its digits has found, so that no digit is read
// twice: one exact IEEE operation when both parts are doubles, else the
// correctly rounded Eisel-Lemire step of fast_float. Only the reader's own
// sources include it; they are all built with the same floating-point flags.
#ifndef VX_FORMAT_SIGNIFICAND_H
#define VX_FORMAT_SIGNIFICAND_H

#include <fast_float/fast_float.h>

#include <cstdint>

#include "fixed_point.h"

namespace vxformat::internal {

// significand x 10^exponent when the significand (at most 2^53) and the power
// of ten (at most 10^22) are both exact doubles: one operation then rounds
// correctly.
inline bool ConvertExactSignificand(std::uint64_t significand, std::int64_t exponent,
                                    double& value) {
  constexpr std::uint64_t kMaxExactSignificand = std::uint64_t{1} << 53;
  if (!kDoubleArithmetic || significand > kMaxExactSignificand)
    return false;
  if (significand == 0) {
    value = 0.0;
    return true;
  }
  if (exponent < -22 || exponent > 22)
    return false;
  const double exact = static_cast<double>(significand);
  value = exponent < 0 ? exact / kExactPowers[-exponent] : exact * kExactPowers[exponent];
  return true;
}

// significand x 10^exponent for a significand that holds every digit of the
// number (at most 19), rounded as strtod rounds: magnitudes beyond the range
// give infinity, below it zero. False in the rare case that only the digits
// themselves can decide; the caller then converts the text.
//
// The one call into fast_float below its public interface. That interface
// (fast_float::from_chars, in the version Debian ships) starts from text,
// and would read every digit a second time, though the scan already holds
// the significand and the exponent: the data pass's time is mostly this
// step. So the two functions behind from_chars are called here, and nowhere
// else: compute_float, the Eisel-Lemire step, which gives a negative power
// when it cannot decide, and to_float, which packs its result. A fast_float
// that renames them fails to compile here, not elsewhere.
inline bool ConvertSignificand(std::uint64_t significand, std::int64_t exponent, double& value) {
  if (ConvertExactSignificand(significand, exponent, value))
    return true;
  using Double = fast_float::binary_format<double>;
  const fast_float::adjusted_mantissa rounded =
      fast_float::compute_float<Double>(exponent, significand);
  if (rounded.power2 < 0)
    return false;
  fast_float::to_float(false, rounded, value);
  return true;
}

}  // namespace vxformat::internal

#endif  // VX_FORMAT_SIGNIFICAND_H
