// The powers of ten that 64 bits hold, for the check's sums in integers.
#ifndef VXCHECK_POWERS_OF_TEN_H
#define VXCHECK_POWERS_OF_TEN_H

#include <cstdint>

namespace vxcheck {

// 10^0 to 10^19.
inline constexpr std::uint64_t kIntegerPowersOfTen[] = {1,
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

}  // namespace vxcheck

#endif  // VXCHECK_POWERS_OF_TEN_H
