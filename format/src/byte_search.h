// The searches for a byte value over a block that the reader makes on
// every read: the zero byte that ends a piece's text and the Ctrl-Z that
// ends the file, both at once. SSE2, 64 bytes a step, on every x86 build
// (the filter's baseline); some C libraries' memchr looks at one byte at a
// time.
#ifndef VX_FORMAT_BYTE_SEARCH_H
#define VX_FORMAT_BYTE_SEARCH_H

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vxformat::internal {

// The first of the n bytes at p that equals `first` or `second`, or null;
// 64 bytes a step where there are that many.
inline const char* FindEitherByte(const char* p, std::size_t n, char first, char second) {
#if defined(__SSE2__)
  const __m128i a = _mm_set1_epi8(first);
  const __m128i b = _mm_set1_epi8(second);
  auto hits = [&](std::size_t at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    return _mm_or_si128(_mm_cmpeq_epi8(bytes, a), _mm_cmpeq_epi8(bytes, b));
  };
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    const __m128i any =
        _mm_or_si128(_mm_or_si128(hits(i), hits(i + 16)), _mm_or_si128(hits(i + 32), hits(i + 48)));
    if (_mm_movemask_epi8(any) != 0)
      break;
  }
  for (; i + 16 <= n; i += 16) {
    const int found = _mm_movemask_epi8(hits(i));
    if (found != 0)
      return p + i + __builtin_ctz(static_cast<unsigned>(found));
  }
  for (; i < n; ++i) {
    if (p[i] == first || p[i] == second)
      return p + i;
  }
  return nullptr;
#else
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] == first || p[i] == second)
      return p + i;
  }
  return nullptr;
#endif
}

// The first of the n bytes at p that equals `byte`, or null.
inline const char* FindByte(const char* p, std::size_t n, char byte) {
  return FindEitherByte(p, n, byte, byte);
}

inline char* FindByte(char* p, std::size_t n, char byte) {
  return const_cast<char*>(FindByte(static_cast<const char*>(p), n, byte));
}

inline char* FindEitherByte(char* p, std::size_t n, char first, char second) {
  return const_cast<char*>(FindEitherByte(static_cast<const char*>(p), n, first, second));
}

// The first of the n bytes at p that is zero or `byte`, or null: the search
// over a whole block just read. A byte is one of the two exactly when the
// lesser of it and of it XOR `byte` is zero, so the stretches that hold
// neither cost one XOR and one minimum a vector; 32-byte vectors where this
// build and CPU have them (64-bit builds with AVX2).
char* FindZeroOrByteInBlock(char* p, std::size_t n, char byte);

}  // namespace vxformat::internal

#endif  // VX_FORMAT_BYTE_SEARCH_H
