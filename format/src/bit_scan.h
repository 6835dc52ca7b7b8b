// Scans of the bit masks that the reader's vector code makes. GCC for
// 32-bit x86 calls a library routine for each 64-bit scan; here a 64-bit
// mask is scanned as its two halves, one instruction each.
#ifndef VX_FORMAT_BIT_SCAN_H
#define VX_FORMAT_BIT_SCAN_H

#include <cstdint>

namespace vxformat::internal {

// The index of the lowest set bit of a mask that is not zero.
inline unsigned LowestBit(std::uint32_t bits) {
  return static_cast<unsigned>(__builtin_ctz(bits));
}

inline unsigned LowestBit(std::uint64_t bits) {
#if defined(__i386__)
  const auto low = static_cast<std::uint32_t>(bits);
  return low != 0 ? LowestBit(low) : 32 + LowestBit(static_cast<std::uint32_t>(bits >> 32));
#else
  return static_cast<unsigned>(__builtin_ctzll(bits));
#endif
}

// The index of the highest set bit of a mask that is not zero.
inline unsigned HighestBit(std::uint64_t bits) {
#if defined(__i386__)
  const auto high = static_cast<std::uint32_t>(bits >> 32);
  return high != 0 ? 63 - static_cast<unsigned>(__builtin_clz(high))
                   : 31 - static_cast<unsigned>(__builtin_clz(static_cast<std::uint32_t>(bits)));
#else
  return 63 - static_cast<unsigned>(__builtin_clzll(bits));
#endif
}

// The number of set bits, by arithmetic: the popcnt instruction needs a
// CPU check, and GCC without it calls a library routine.
inline unsigned BitCount(std::uint32_t bits) {
  bits = bits - ((bits >> 1) & 0x55555555u);
  bits = (bits & 0x33333333u) + ((bits >> 2) & 0x33333333u);
  bits = (bits + (bits >> 4)) & 0x0F0F0F0Fu;
  return (bits * 0x01010101u) >> 24;
}

inline unsigned BitCount(std::uint64_t bits) {
#if defined(__i386__)
  return BitCount(static_cast<std::uint32_t>(bits)) +
         BitCount(static_cast<std::uint32_t>(bits >> 32));
#else
  bits = bits - ((bits >> 1) & 0x5555555555555555u);
  bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
  bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<unsigned>((bits * 0x0101010101010101u) >> 56);
#endif
}

#if defined(__i386__) || defined(__x86_64__)
// The same by the popcnt instruction, for code built for CPUs that have it.
[[gnu::target("popcnt")]] inline unsigned BitCountByInstruction(std::uint64_t bits) {
#if defined(__i386__)
  return static_cast<unsigned>(__builtin_popcount(static_cast<std::uint32_t>(bits)) +
                               __builtin_popcount(static_cast<std::uint32_t>(bits >> 32)));
#else
  return static_cast<unsigned>(__builtin_popcountll(bits));
#endif
}
#endif

// The lowest set bit and every bit below it.
template <typename Mask>
inline Mask UpToLowest(Mask bits) {
  return bits ^ (bits - 1);
}

}  // namespace vxformat::internal

#endif  // VX_FORMAT_BIT_SCAN_H
