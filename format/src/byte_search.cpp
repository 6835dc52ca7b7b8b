#include "byte_search.h"

#include "cpu_features.h"

#if defined(__SSE2__) || defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vxformat::internal {

namespace {

#if defined(__SSE2__)
// The lesser of each byte and of it XOR `byte`: zero where the byte is
// zero or `byte`.
inline __m128i ZeroWhereEither(const char* p, __m128i byte) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return _mm_min_epu8(bytes, _mm_xor_si128(bytes, byte));
}

// The offset of the first stretch of 64 bytes that holds zero or `byte`,
// or of the bytes after the last whole stretch.
std::size_t SkipStretches(const char* p, std::size_t n, char byte) {
  const __m128i pattern = _mm_set1_epi8(byte);
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    const __m128i least = _mm_min_epu8(
        _mm_min_epu8(ZeroWhereEither(p + i, pattern), ZeroWhereEither(p + i + 16, pattern)),
        _mm_min_epu8(ZeroWhereEither(p + i + 32, pattern), ZeroWhereEither(p + i + 48, pattern)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(least, _mm_setzero_si128())) != 0)
      break;
  }
  return i;
}
#else
std::size_t SkipStretches(const char*, std::size_t, char) {
  return 0;
}
#endif

#if defined(__x86_64__)
[[gnu::target("avx2")]] inline __m256i ZeroWhereEitherAvx2(const char* p, __m256i byte) {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  return _mm256_min_epu8(bytes, _mm256_xor_si256(bytes, byte));
}

// The same 128 bytes a stretch.
[[gnu::target("avx2")]] std::size_t SkipStretchesAvx2(const char* p, std::size_t n, char byte) {
  const __m256i pattern = _mm256_set1_epi8(byte);
  std::size_t i = 0;
  for (; i + 128 <= n; i += 128) {
    const __m256i least =
        _mm256_min_epu8(_mm256_min_epu8(ZeroWhereEitherAvx2(p + i, pattern),
                                        ZeroWhereEitherAvx2(p + i + 32, pattern)),
                        _mm256_min_epu8(ZeroWhereEitherAvx2(p + i + 64, pattern),
                                        ZeroWhereEitherAvx2(p + i + 96, pattern)));
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(least, _mm256_setzero_si256())) != 0)
      break;
  }
  return i;
}
#endif

}  // namespace

char* FindZeroOrByteInBlock(char* p, std::size_t n, char byte) {
#if defined(__x86_64__)
  const std::size_t skipped =
      Cpu().avx2 ? SkipStretchesAvx2(p, n, byte) : SkipStretches(p, n, byte);
#else
  const std::size_t skipped = SkipStretches(p, n, byte);
#endif
  return FindEitherByte(p + skipped, n - skipped, byte, '\0');
}

}  // namespace vxformat::internal
