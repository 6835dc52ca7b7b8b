#include "numeric_lines.h"

#include "bit_scan.h"
#include "cpu_features.h"

#include <cassert>
#include <cstdint>

#if defined(__i386__) || defined(__x86_64__)
#include <immintrin.h>
#define VX_NUMERIC_LINES_X86 1
#endif

namespace vxformat::internal {

namespace {

// One bit for each byte of a step, the first byte the lowest.
struct StepMasks {
  std::uint64_t lineFeeds;
  std::uint64_t numeric;
};

inline std::uint64_t Join(std::uint32_t low, std::uint32_t high) {
  return low | static_cast<std::uint64_t>(high) << 32;
}

#if defined(__SSE2__)
// The signed compare sees the span's first byte as -128.
constexpr char kSpanShift = static_cast<char>(0x80 - kNumericSpan.low);
constexpr char kPastSpan = static_cast<char>(-128 + (kNumericSpan.high - kNumericSpan.low) + 1);

class Sse2 {
 public:
  StepMasks Classify(const char* p) const {
    std::uint32_t numeric[4];
    std::uint32_t lineFeeds[4];
    for (int i = 0; i < 4; ++i)
      lineFeeds[i] = Bits(p + 16 * i, numeric[i]);
    return {Join(lineFeeds[0] | lineFeeds[1] << 16, lineFeeds[2] | lineFeeds[3] << 16),
            Join(numeric[0] | numeric[1] << 16, numeric[2] | numeric[3] << 16)};
  }

  static unsigned Count(std::uint64_t bits) { return BitCount(bits); }

 private:
  std::uint32_t Bits(const char* p, std::uint32_t& numeric) const {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i inSpan = _mm_cmplt_epi8(_mm_add_epi8(bytes, shift_), past_);
    const __m128i inGap = _mm_or_si128(_mm_cmpeq_epi8(bytes, gap0_), _mm_cmpeq_epi8(bytes, gap1_));
    numeric = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_andnot_si128(inGap, inSpan)));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lineFeed_)));
  }

  const __m128i lineFeed_ = _mm_set1_epi8('\n');
  const __m128i shift_ = _mm_set1_epi8(kSpanShift);
  const __m128i past_ = _mm_set1_epi8(kPastSpan);
  const __m128i gap0_ = _mm_set1_epi8(static_cast<char>(kNumericSpan.gaps[0]));
  const __m128i gap1_ = _mm_set1_epi8(static_cast<char>(kNumericSpan.gaps[1]));
};
#else
class Sse2 {
 public:
  StepMasks Classify(const char* p) const {
    StepMasks masks{0, 0};
    for (int i = 0; i < 64; ++i) {
      const auto c = static_cast<unsigned char>(p[i]);
      masks.lineFeeds |= static_cast<std::uint64_t>(c == '\n') << i;
      masks.numeric |= static_cast<std::uint64_t>(IsNumericByte(c)) << i;
    }
    return masks;
  }

  static unsigned Count(std::uint64_t bits) { return BitCount(bits); }
};
#endif

#if defined(VX_NUMERIC_LINES_X86)
class Sse2Popcnt : public Sse2 {
 public:
  [[gnu::target("popcnt")]] static unsigned Count(std::uint64_t bits) {
    return BitCountByInstruction(bits);
  }
};
#endif

#if defined(__x86_64__)
class Avx2 {
 public:
  [[gnu::target("avx2")]] Avx2()
      : lineFeed_(_mm256_set1_epi8('\n')),
        shift_(_mm256_set1_epi8(kSpanShift)),
        past_(_mm256_set1_epi8(kPastSpan)),
        gap0_(_mm256_set1_epi8(static_cast<char>(kNumericSpan.gaps[0]))),
        gap1_(_mm256_set1_epi8(static_cast<char>(kNumericSpan.gaps[1]))) {}

  [[gnu::target("avx2")]] StepMasks Classify(const char* p) const {
    std::uint32_t low;
    std::uint32_t high;
    const std::uint32_t lowLineFeeds = Bits(p, low);
    const std::uint32_t highLineFeeds = Bits(p + 32, high);
    return {Join(lowLineFeeds, highLineFeeds), Join(low, high)};
  }

  [[gnu::target("popcnt")]] static unsigned Count(std::uint64_t bits) {
    return BitCountByInstruction(bits);
  }

 private:
  [[gnu::target("avx2")]] std::uint32_t Bits(const char* p, std::uint32_t& numeric) const {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i inSpan = _mm256_cmpgt_epi8(past_, _mm256_add_epi8(bytes, shift_));
    const __m256i inGap =
        _mm256_or_si256(_mm256_cmpeq_epi8(bytes, gap0_), _mm256_cmpeq_epi8(bytes, gap1_));
    numeric = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_andnot_si256(inGap, inSpan)));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, lineFeed_)));
  }

  const __m256i lineFeed_;
  const __m256i shift_;
  const __m256i past_;
  const __m256i gap0_;
  const __m256i gap1_;
};
#endif

// The end of the steps from `step` on that are sure to keep within `end`
// and, counting at most 64 lines each, within `room` more lines.
inline const char* StepLimit(const char* step, const char* end, std::size_t room) {
  const std::size_t withinRoom = room > 64 ? (room - 1) / 64 : 0;
  const auto withinEnd = static_cast<std::size_t>(end - step) / 64;
  return step + 64 * (withinRoom < withinEnd ? withinRoom : withinEnd);
}

// Each line is counted by its first byte once its line feed is seen within
// the piece limit: a line that ends within one step is a whole piece, and
// the line that a step leaves open is one if its line feed comes soon
// enough. A step counts every line that starts in it, the open one too,
// and the open one's count is taken back if the walk stops before its
// line feed.
template <class Kernel>
[[gnu::always_inline]] inline CountedLines CountInSteps(const char* begin, const char* end,
                                                        std::size_t most) {
  assert(begin <= end);
  const Kernel kernel;
  std::size_t count = 0;
  const char* open = begin;  // the line whose line feed is still to come
  const char* step = begin;
  const char* stop = begin;
  std::uint64_t startsHere = 1;  // whether the step's first byte starts a line
  for (;; step += 64) {
    if (step == stop) {
      stop = StepLimit(step, end, most - count);
      if (step == stop)
        break;
    }
    // No step reads a byte at or past `end`.
    assert(step + 64 <= end);
    const StepMasks masks = kernel.Classify(step);
    if (masks.lineFeeds == 0) {
      if (step + 64 - open >= MAX_LINE_CHARS)
        break;
      count += static_cast<std::size_t>(startsHere & masks.numeric);
      startsHere = 0;
      continue;
    }
    // Only a line that started well before the step can reach the limit
    // in it: most start in the step before.
    if (step - open > MAX_LINE_CHARS - 64 &&
        step + LowestBit(masks.lineFeeds) - open >= MAX_LINE_CHARS)
      break;
    count += Kernel::Count(((masks.lineFeeds << 1) | startsHere) & masks.numeric);
    startsHere = masks.lineFeeds >> 63;
    open = step + HighestBit(masks.lineFeeds) + 1;
  }
  // The open line was counted with the step it starts in.
  if (open < step)
    count -= IsNumericByte(static_cast<unsigned char>(*open));
  assert(count <= most && begin <= open && open <= end);
  return {count, open};
}

CountedLines CountSse2(const char* begin, const char* end, std::size_t most) {
  return CountInSteps<Sse2>(begin, end, most);
}

#if defined(VX_NUMERIC_LINES_X86)
[[gnu::target("popcnt"), gnu::flatten]] CountedLines CountSse2Popcnt(const char* begin,
                                                                     const char* end,
                                                                     std::size_t most) {
  return CountInSteps<Sse2Popcnt>(begin, end, most);
}
#endif

#if defined(__x86_64__)
[[gnu::target("avx2,popcnt"), gnu::flatten]] CountedLines CountAvx2(const char* begin,
                                                                    const char* end,
                                                                    std::size_t most) {
  return CountInSteps<Avx2>(begin, end, most);
}
#endif

}  // namespace

bool HasLineCounter(LineCounter counter) {
#if defined(VX_NUMERIC_LINES_X86)
  switch (counter) {
    case LineCounter::kSse2:
      return true;
    case LineCounter::kSse2Popcnt:
      return Cpu().popcnt;
    case LineCounter::kAvx2:
      return Cpu().avx2 && Cpu().popcnt;
  }
  return false;
#else
  return counter == LineCounter::kSse2;
#endif
}

LineCounter BestLineCounter() {
  static const LineCounter best = [] {
    for (LineCounter counter : {LineCounter::kAvx2, LineCounter::kSse2Popcnt}) {
      if (HasLineCounter(counter))
        return counter;
    }
    return LineCounter::kSse2;
  }();
  return best;
}

NumericLineCount NumericLineCounter(LineCounter counter) {
  if (!HasLineCounter(counter))
    return nullptr;
  switch (counter) {
    case LineCounter::kSse2:
      return CountSse2;
#if defined(VX_NUMERIC_LINES_X86)
    case LineCounter::kSse2Popcnt:
      return CountSse2Popcnt;
#endif
#if defined(__x86_64__)
    case LineCounter::kAvx2:
      return CountAvx2;
#endif
    default:
      return nullptr;
  }
}

}  // namespace vxformat::internal
