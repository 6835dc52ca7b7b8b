/*
 * Skips through a block 64 bytes at a time with AVX2, where the processor has it, while neither
 * byte occurs, then leaves the exact place and the no-match result to FindEitherByte, as it does
 * the whole search elsewhere.
 */
#include "byte_search.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vxformat_internal {

namespace {

#if defined(__x86_64__)
// Compiled for AVX2 whatever the build's baseline, so call it only once HasAvx2 has returned true.
[[gnu::target("avx2")]] const char* FindEitherByteAvx2(const char* p, std::size_t n, char first,
                                                       char second) {
  const __m256i a = _mm256_set1_epi8(first);
  const __m256i b = _mm256_set1_epi8(second);
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 32));
    const __m256i any =
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(low, a), _mm256_cmpeq_epi8(low, b)),
                        _mm256_or_si256(_mm256_cmpeq_epi8(high, a), _mm256_cmpeq_epi8(high, b)));
    if (!_mm256_testz_si256(any, any))
      break;
  }
  // After a hit, i still points at the start of its 64 bytes; without one, only the tail is left:
  // for n = 150, the 22 bytes from 128.
  return FindEitherByte(p + i, n - i, first, second);
}

bool HasAvx2() {
  // The processor is asked once, on the first call.
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
  }();
  return has;
}
#endif

}  // namespace

char* FindEitherByteInBlock(char* p, std::size_t n, char first, char second) {
#if defined(__x86_64__)
  if (HasAvx2())
    return const_cast<char*>(FindEitherByteAvx2(p, n, first, second));
#endif
  return FindEitherByte(p, n, first, second);
}

}  // namespace vxformat_internal
