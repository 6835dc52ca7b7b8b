#include "regular_lines.h"

#include <cassert>
#include <cstdint>

#include "bit_scan.h"
#include "cpu_features.h"
#include "numeric_table.h"
#include "vxformat/datafile.h"
#include "fixed_point.h"
#include "significand.h"

#if defined(__i386__) || defined(__x86_64__)
#include <immintrin.h>
#define VX_REGULAR_LINES_X86 1
#endif

namespace vxformat::internal {

namespace {

#if defined(VX_REGULAR_LINES_X86)

// One bit for each byte of a line, the first byte the lowest: 32 bits for
// a line whose line feed lies within its first 32 bytes, as the export's
// lines of two values do, 64 for a longer one. A 32-bit build keeps the
// short line's masks in single registers.
template <typename Mask>
struct Classes {
  Mask lineFeed = 0;
  Mask dot = 0;
  Mask numeric = 0;  // digits, full stops and signs
  Mask other = 0;    // the numeric characters that are no digits
  Mask minus = 0;
};

using NearClasses = Classes<std::uint32_t>;
using WideClasses = Classes<std::uint64_t>;

// The classes of 64 bytes from those of their two halves.
inline WideClasses Widen(const NearClasses& low, const NearClasses& high) {
  auto join = [](std::uint32_t first, std::uint32_t second) {
    return first | static_cast<std::uint64_t>(second) << 32;
  };
  WideClasses wide;
  wide.lineFeed = join(low.lineFeed, high.lineFeed);
  wide.other = join(low.other, high.other);
  wide.dot = join(low.dot, high.dot);
  wide.numeric = join(low.numeric, high.numeric);
  wide.minus = join(low.minus, high.minus);
  return wide;
}

// One value of a line as the conversion takes it: the bytes before `end`
// (its separator), of which `digits` are digits and `fractionDigits` come
// after its full stop.
struct Value {
  unsigned end;
  unsigned integerEnd;  // where its full stop is, or its end
  unsigned digits;
  unsigned fractionDigits;
  bool hasDot;
  bool negative;
};

// Cuts a data line of `line` bytes (the bits up to its line feed) into N
// runs, each ended by the one character after it, and checks that each is
// a number the whole of which the conversion reads: a sign only at its
// start, at most one full stop, a digit. Such a line cuts as the rules cut
// it: the n-th separator is the character that ends the n-th run, and each
// token is that run.
template <int N, typename Mask>
inline bool CutRegularLine(const Classes<Mask>& classes, Mask line, Value (&values)[N]) {
  const Mask signs = classes.other & ~classes.dot;
  Mask separators = line & ~classes.numeric;
  Mask before = 0;  // the bits up to the previous separator
  unsigned start = 0;
  for (int v = 0; v < N; ++v) {
    // The first is always there: the line feed, if no other.
    if (v > 0 && separators == 0)
      return false;
    const Mask upToEnd = UpToLowest(separators);
    const unsigned end = LowestBit(separators);
    separators &= separators - 1;
    const Mask run = (upToEnd >> 1) & ~before;
    const Mask first = before + 1;  // the run's first bit
    const Mask dots = classes.dot & run;
    if ((signs & run & ~first) != 0 || (dots & (dots - 1)) != 0 || (run & ~classes.other) == 0)
      return false;
    // Every byte of the run is numeric: its digits are all but its full
    // stop and its sign.
    Value& value = values[v];
    value.end = end;
    value.hasDot = dots != 0;
    value.integerEnd = value.hasDot ? LowestBit(dots) : end;
    value.fractionDigits = value.hasDot ? end - value.integerEnd - 1 : 0;
    value.digits = end - start - (value.hasDot ? 1 : 0) - ((signs & first) != 0 ? 1 : 0);
    value.negative = ((classes.minus >> start) & 1) != 0;
    before = upToEnd;
    start = end + 1;
  }
  return true;
}

// The export's own line as the conversion takes it: the 16 bytes that end
// at each value's separator, all but the value's digits and full stop
// cleared, and one bit for each value that a minus opens.
template <int N>
struct ExportLine {
  __m128i lanes[N];
  unsigned minuses;
};

// 16 zero bytes, then 16 of 0x0F: the 16 bytes from offset n keep the last
// n lanes of a vector, and of a digit's character its value.
alignas(16) constexpr char kLastDigits[32] = {0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
                                              0,   0,   0,   0,   0,   0xF, 0xF, 0xF, 0xF, 0xF, 0xF,
                                              0xF, 0xF, 0xF, 0xF, 0xF, 0xF, 0xF, 0xF, 0xF, 0xF};

// For each count of fraction digits b (0 to 15), the byte shuffle that
// moves the 16 bytes that end a value one place up as far as the full stop
// before its last b bytes, dropping the full stop; entry 16, for a value
// without one, leaves them. Lanes that take nothing become zero.
struct DropFullStop {
  alignas(16) char lanes[17][16];
};

constexpr DropFullStop MakeDropFullStop() {
  DropFullStop table{};
  for (int b = 0; b <= 16; ++b) {
    for (int lane = 0; lane < 16; ++lane) {
      const int from = b == 16 || lane >= 16 - b ? lane : lane - 1;
      table.lanes[b][lane] = static_cast<char>(from < 0 ? 0x80 : from);
    }
  }
  return table;
}

constexpr DropFullStop kDropFullStop = MakeDropFullStop();
// A value of at most 15 digits, from its significand in two halves of
// eight digits: below 10^15 every step is exact, so the division rounds
// once.
inline double ShortValue(std::uint32_t high, std::uint32_t low, const Value& value) {
  const double scale = kExactPowers[value.fractionDigits];
  return Negated((high * 1e8 + low) / scale, value.negative);
}

// A value of 16 to 19 digits, from its integer digits and its fraction
// digits, each whole: the exact significand, then the correctly rounded
// step. False for the rare value that only its digits can decide.
inline bool LongValue(std::uint64_t integer, std::uint64_t fraction, const Value& value,
                      double& result) {
  const std::uint64_t significand = integer * kIntegerPowers[value.fractionDigits] + fraction;
  if (!ConvertSignificand(significand, -static_cast<std::int64_t>(value.fractionDigits), result))
    return false;
  result = Negated(result, value.negative);
  return true;
}

// The export's scale 10^6 for two values, each signed by its minus: the
// division gives each its sign, 0 among them.
struct SignedScales {
  alignas(16) double pairs[4][2];
};

constexpr SignedScales kSignedScales = {{{1e6, 1e6}, {-1e6, 1e6}, {1e6, -1e6}, {-1e6, -1e6}}};

// Each byte's classes as the high bits of one byte, looked up by a byte
// shuffle: the numeric characters all lie among the sixteen bytes from '+'
// on, and every byte outside those is of no class. Bit 7 marks a numeric
// character, bit 6 one that is no digit, bit 5 a full stop and bit 4 a
// minus, so that adding the classes to themselves brings each next bit up
// to where a byte mask reads it.
constexpr char kFirstClassed = '+';
constexpr unsigned char kNumericBit = 0x80, kOtherBit = 0x40, kDotBit = 0x20, kMinusBit = 0x10;

struct ByteClasses {
  alignas(16) unsigned char bytes[16];
};

constexpr ByteClasses MakeByteClasses() {
  ByteClasses table{};
  for (int i = 0; i < 16; ++i) {
    const unsigned char c = static_cast<unsigned char>(kFirstClassed + i);
    if (!kNumericTable[c])
      continue;
    const bool digit = c >= '0' && c <= '9';
    table.bytes[i] =
        static_cast<unsigned char>(kNumericBit | (digit ? 0 : kOtherBit) |
                                   (c == '.' ? kDotBit : 0) | (c == '-' ? kMinusBit : 0));
  }
  return table;
}

constexpr ByteClasses kByteClasses = MakeByteClasses();

constexpr bool AllNumericClassed() {
  for (int c = 0; c < 256; ++c) {
    if (kNumericTable[c] && (c < kFirstClassed || c >= kFirstClassed + 16))
      return false;
  }
  return true;
}
static_assert(AllNumericClassed(), "the class table reaches every numeric character");

struct Ssse3 {
  // The classes of the 32 bytes at p.
  [[gnu::target("ssse3")]] static inline NearClasses Classify(const char* p) {
    NearClasses classes;
    for (unsigned half = 0; half < 32; half += 16) {
      const __m128i bytes = Load(p + half);
      // The bytes from '+' on to the table's last as its places; every
      // other saturates to a place with its top bit set, which the shuffle
      // reads as no class.
      const __m128i places =
          _mm_adds_epu8(_mm_sub_epi8(bytes, _mm_set1_epi8(kFirstClassed)), _mm_set1_epi8(0x70));
      const __m128i numeric = _mm_shuffle_epi8(
          _mm_load_si128(reinterpret_cast<const __m128i*>(kByteClasses.bytes)), places);
      const __m128i other = _mm_add_epi8(numeric, numeric);
      const __m128i dot = _mm_add_epi8(other, other);
      const __m128i minus = _mm_add_epi8(dot, dot);
      classes.lineFeed |= Bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))) << half;
      classes.numeric |= Bits(numeric) << half;
      classes.other |= Bits(other) << half;
      classes.dot |= Bits(dot) << half;
      classes.minus |= Bits(minus) << half;
    }
    return classes;
  }

  // The digit lanes of a value of at most 15 digits: the 16 bytes that end
  // at its separator with its full stop shuffled out, all but its digits
  // cleared.
  [[gnu::target("ssse3")]] static inline __m128i ShortLanes(const char* line, const Value& value) {
    const __m128i shuffle = Load(kDropFullStop.lanes[value.hasDot ? value.fractionDigits : 16]);
    return _mm_and_si128(_mm_shuffle_epi8(Load(line + value.end - 16), shuffle),
                         Load(kLastDigits + value.digits));
  }

  [[gnu::target("ssse3")]] static inline double Short(const char* line, const Value& value) {
    const __m128i lanes = ShortLanes(line, value);
    const __m128i eights = Eights(lanes, lanes);
    return ShortValue(static_cast<std::uint32_t>(_mm_cvtsi128_si32(eights)),
                      static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(eights, 4))),
                      value);
  }

  // Two values of at most 15 digits each, side by side through to their
  // doubles, scaled and signed.
  [[gnu::target("ssse3")]] static inline void ShortPair(const char* line, const Value& first,
                                                        const Value& second, double& firstValue,
                                                        double& secondValue) {
    const __m128d scales =
        _mm_setr_pd(kExactPowers[first.fractionDigits], kExactPowers[second.fractionDigits]);
    const __m128d values =
        _mm_div_pd(Significands(Eights(ShortLanes(line, first), ShortLanes(line, second))), scales);
    firstValue = Negated(_mm_cvtsd_f64(values), first.negative);
    secondValue = Negated(_mm_cvtsd_f64(_mm_unpackhi_pd(values, values)), second.negative);
  }

  // The constants of the export's conversion, made once for a stretch of
  // lines rather than again for each line.
  struct ExportConstants {
    __m128i tens;  // the full stop's lane weighs nothing
    __m128i hundreds;
    __m128i tenThousands;
    __m128i firstHalfScale;
    __m128i twoTo52;
  };

  // GCC would otherwise fold each constant into the loop again and build
  // it there for every line; the empty asm hides their values from it. A
  // 32-bit build, with eight vector registers, does better with the
  // constants that GCC folds into its instructions.
  [[gnu::target("ssse3")]] static inline ExportConstants MakeExportConstants() {
    ExportConstants constants = {
        _mm_setr_epi8(10, 1, 10, 1, 10, 1, 10, 1, 1, 0, 10, 1, 10, 1, 10, 1),
        _mm_setr_epi8(100, 1, 100, 1, 100, 1, 100, 1, 100, 1, 100, 1, 100, 1, 100, 1),
        _mm_setr_epi16(10000, 1, 10000, 1, 10000, 1, 10000, 1), _mm_set1_epi32(10000000),
        _mm_set1_epi64x(0x4330000000000000LL)};
#if defined(__x86_64__)
    __asm__(""
            : "+x"(constants.tens), "+x"(constants.hundreds), "+x"(constants.tenThousands),
              "+x"(constants.firstHalfScale), "+x"(constants.twoTo52));
#endif
    return constants;
  }

  // The export's values of a line into their columns, two at a time: each
  // significand from its lanes, then each value scaled and signed by one
  // division.
  template <int N>
  [[gnu::target("ssse3")]] static inline void StoreExport(const ExportLine<N>& line,
                                                          const ExportConstants& constants,
                                                          double* const (&columns)[3],
                                                          std::size_t row) {
    const __m128d pair = _mm_div_pd(ExportSignificands(line.lanes[0], line.lanes[1], constants),
                                    _mm_load_pd(kSignedScales.pairs[line.minuses & 3]));
    _mm_storel_pd(columns[0] + row, pair);
    _mm_storeh_pd(columns[1] + row, pair);
    if (N == 3) {
      const __m128i lanes = line.lanes[N - 1];
      _mm_storel_pd(columns[N - 1] + row,
                    _mm_div_pd(ExportSignificands(lanes, lanes, constants),
                               _mm_load_pd(kSignedScales.pairs[(line.minuses >> 2) * 3])));
    }
  }

  // The two significands of at most 15 digits whose halves of eight digits
  // Eights gave, as doubles: each whole in 64 bits, then below 2^52 made a
  // double by the bits of 2^52 and a subtraction, both exact.
  [[gnu::target("ssse3")]] static inline __m128d Significands(__m128i eights) {
    const __m128i wholes =
        _mm_add_epi64(_mm_mul_epu32(eights, _mm_set1_epi32(100000000)), _mm_srli_epi64(eights, 32));
    const __m128i twoTo52 = _mm_set1_epi64x(0x4330000000000000LL);
    return _mm_sub_pd(_mm_castsi128_pd(_mm_or_si128(wholes, twoTo52)), _mm_castsi128_pd(twoTo52));
  }

  // The export's value in the 16 lanes that end at its separator, its full
  // stop always in lane 9: the lanes before it cleared, and of the others
  // the value of each digit's character.
  [[gnu::target("ssse3")]] static inline __m128i ExportLanes(const char* end, unsigned lanes) {
    return _mm_and_si128(Load(end - 16), Load(kLastDigits + lanes));
  }

  // The significands of two export values in their lanes: the full stop's
  // lane weighs nothing, so that the eight lanes before it make the first
  // half and the seven digits from lane 8 on the second.
  [[gnu::target("ssse3")]] static inline __m128d ExportSignificands(
      __m128i first, __m128i second, const ExportConstants& constants) {
    const __m128i halves =
        Fours(_mm_maddubs_epi16(first, constants.tens), _mm_maddubs_epi16(second, constants.tens),
              constants.hundreds, constants.tenThousands);
    const __m128i wholes =
        _mm_add_epi64(_mm_mul_epu32(halves, constants.firstHalfScale), _mm_srli_epi64(halves, 32));
    return _mm_sub_pd(_mm_castsi128_pd(_mm_or_si128(wholes, constants.twoTo52)),
                      _mm_castsi128_pd(constants.twoTo52));
  }

  // The integer digits that end at the full stop and the last 16 fraction
  // digits, each right-aligned in 16 lanes, and any fraction digits before
  // those in lanes of their own.
  [[gnu::target("ssse3")]] static inline bool Long(const char* line, const Value& value,
                                                   double& result) {
    const unsigned fractionDigits = value.fractionDigits;
    const unsigned lastFraction = fractionDigits < 16 ? fractionDigits : 16;
    // The integer and the last 16 fraction digits, each whole in 64 bits.
    const __m128i eights = Eights(Lanes(line + value.integerEnd, value.digits - fractionDigits),
                                  Lanes(line + value.end, lastFraction));
    alignas(16) std::uint64_t wholes[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(wholes),
                    _mm_add_epi64(_mm_mul_epu32(eights, _mm_set1_epi32(100000000)),
                                  _mm_srli_epi64(eights, 32)));
    std::uint64_t fraction = wholes[1];
    if (fractionDigits > 16) {
      const __m128i headLanes = Lanes(line + value.end - 16, fractionDigits - 16);
      fraction += static_cast<std::uint32_t>(
                      _mm_cvtsi128_si32(_mm_srli_si128(Eights(headLanes, headLanes), 4))) *
                  kIntegerPowers[16];
    }
    return LongValue(wholes[0], fraction, value, result);
  }

  // The `count` digits that end at `end`, right-aligned in 16 lanes.
  [[gnu::target("ssse3")]] static inline __m128i Lanes(const char* end, unsigned count) {
    return _mm_and_si128(Load(end - 16), Load(kLastDigits + count));
  }

  // Digit lanes of two vectors as the numbers of their two halves of eight
  // digits: lanes 0 and 1 for the first, 2 and 3 for the second.
  [[gnu::target("ssse3")]] static inline __m128i Eights(__m128i first, __m128i second) {
    const __m128i tens = _mm_setr_epi8(10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1);
    const __m128i hundreds =
        _mm_setr_epi8(100, 1, 100, 1, 100, 1, 100, 1, 100, 1, 100, 1, 100, 1, 100, 1);
    const __m128i tenThousands = _mm_setr_epi16(10000, 1, 10000, 1, 10000, 1, 10000, 1);
    return Fours(_mm_maddubs_epi16(first, tens), _mm_maddubs_epi16(second, tens), hundreds,
                 tenThousands);
  }

  // The pairs of digits of two vectors, each at most 99 and so a byte, as
  // the numbers of their halves of eight digits.
  [[gnu::target("ssse3")]] static inline __m128i Fours(__m128i firstPairs, __m128i secondPairs,
                                                       __m128i hundreds, __m128i tenThousands) {
    return _mm_madd_epi16(_mm_maddubs_epi16(_mm_packus_epi16(firstPairs, secondPairs), hundreds),
                          tenThousands);
  }

  [[gnu::target("ssse3")]] static inline std::uint32_t Bits(__m128i lanes) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(lanes));
  }

  [[gnu::target("ssse3")]] static inline __m128i Load(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
};

#if defined(__x86_64__)

// The same in 32-byte vectors, two values at a time. Only the 64-bit build
// has it: GCC for 32-bit Windows does not align the 32-byte values it keeps
// on the stack.
struct Avx2 {
  [[gnu::target("avx2,bmi,bmi2")]] static inline NearClasses Classify(const char* p) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i places = _mm256_adds_epu8(_mm256_sub_epi8(bytes, _mm256_set1_epi8(kFirstClassed)),
                                            _mm256_set1_epi8(0x70));
    const __m256i numeric = _mm256_shuffle_epi8(
        _mm256_broadcastsi128_si256(
            _mm_load_si128(reinterpret_cast<const __m128i*>(kByteClasses.bytes))),
        places);
    const __m256i other = _mm256_add_epi8(numeric, numeric);
    const __m256i dot = _mm256_add_epi8(other, other);
    const __m256i minus = _mm256_add_epi8(dot, dot);
    NearClasses classes;
    classes.lineFeed = Bits(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n')));
    classes.numeric = Bits(numeric);
    classes.other = Bits(other);
    classes.dot = Bits(dot);
    classes.minus = Bits(minus);
    return classes;
  }

  [[gnu::target("avx2,bmi,bmi2")]] static inline double Short(const char* line,
                                                              const Value& value) {
    return Ssse3::Short(line, value);
  }

  // Two values of at most 15 digits each, in the two halves of one vector,
  // through to their doubles.
  [[gnu::target("avx2,bmi,bmi2")]] static inline void ShortPair(const char* line,
                                                                const Value& first,
                                                                const Value& second,
                                                                double& firstValue,
                                                                double& secondValue) {
    Ssse3::ShortPair(line, first, second, firstValue, secondValue);
  }

  using ExportConstants = Ssse3::ExportConstants;

  [[gnu::target("avx2,bmi,bmi2")]] static inline ExportConstants MakeExportConstants() {
    return Ssse3::MakeExportConstants();
  }

  [[gnu::target("avx2,bmi,bmi2")]] static inline __m128i ExportLanes(const char* end,
                                                                     unsigned lanes) {
    return Ssse3::ExportLanes(end, lanes);
  }

  template <int N>
  [[gnu::target("avx2,bmi,bmi2")]] static inline void StoreExport(const ExportLine<N>& line,
                                                                  const ExportConstants& constants,
                                                                  double* const (&columns)[3],
                                                                  std::size_t row) {
    Ssse3::StoreExport(line, constants, columns, row);
  }

  [[gnu::target("avx2,bmi,bmi2")]] static inline bool Long(const char* line, const Value& value,
                                                           double& result) {
    return Ssse3::Long(line, value, result);
  }

  [[gnu::target("avx2,bmi,bmi2")]] static inline std::uint32_t Bits(__m256i lanes) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(lanes));
  }

  [[gnu::target("avx2,bmi,bmi2")]] static inline __m128i Load(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
};

#endif  // __x86_64__

// The export's own line, the usual one, checked with less work: each value
// as "%f" writes it, a minus or none, up to nine integer digits, a full
// stop and six digits, then its separator. Its numeric characters that are
// no digits are the full stops seven places before the separators and
// minus signs where values start, and nothing else. Each value's lanes are
// loaded once its length is known to fit them.
template <class Isa, int N, typename Mask>
inline bool CutExportLine(const char* text, const Classes<Mask>& classes, Mask line,
                          ExportLine<N>& cut) {
  Mask separators = line & ~classes.numeric;
  Mask ends = 0;
  Mask last = 0;
  unsigned start = 0;
  cut.minuses = 0;
  for (int v = 0; v < N; ++v) {
    // The line feed ends the line and is no numeric character: the first
    // separator is always there.
    if (v > 0 && separators == 0)
      return false;
    last = separators & (~separators + 1);
    separators ^= last;
    ends |= last;
    const unsigned end = LowestBit(last);
    const unsigned minus = static_cast<unsigned>((classes.minus >> start) & 1);
    // The run less its sign: seven to sixteen bytes, so that the place of
    // its full stop lies within it and the whole fits one vector.
    const unsigned lanes = end - start - minus;
    if (lanes - 7 > 9)
      return false;
    cut.lanes[v] = Isa::ExportLanes(text + end, lanes);
    cut.minuses |= minus << v;
    start = end + 1;
  }
  const Mask span = last - 1;
  const Mask starts = ((ends << 1) | 1) & span;
  const Mask fullStops = ends >> 7;
  return (fullStops & ~classes.dot) == 0 &&
         (classes.other & span) == (fullStops | (classes.minus & starts));
}

// Whether the value goes through the lanes whole (at most 15 digits), in
// parts (at most 16 integer digits and 19 in all), or not at all.
inline bool IsShort(const Value& value) {
  return value.digits <= 15;
}

inline bool FitsLong(const Value& value) {
  return value.digits - value.fractionDigits <= 16 && value.digits <= 19;
}

template <class Isa>
inline bool OneValue(const char* line, const Value& value, double& result) {
  if (IsShort(value)) {
    result = Isa::Short(line, value);
    return true;
  }
  return FitsLong(value) && Isa::Long(line, value, result);
}

template <class Isa>
inline bool TwoValues(const char* line, const Value& first, const Value& second, double& firstValue,
                      double& secondValue) {
  if (IsShort(first) && IsShort(second)) {
    Isa::ShortPair(line, first, second, firstValue, secondValue);
    return true;
  }
  return OneValue<Isa>(line, first, firstValue) && OneValue<Isa>(line, second, secondValue);
}

// What became of a line that a taker looked at.
enum class LineTaken {
  kTaken,     // stored, or skipped as a line that holds no data
  kRefused,   // not of the shape the taker reads
  kNotWhole,  // longer than 64 bytes, or cut by the end of the bytes given
};

// Hands the classes of the line at p to take(classes), which answers
// whether it took the line, and sets `length` to the bytes before its line
// feed. In a 32-bit build the classes are 32-bit masks when the line feed
// lies within 32 bytes, else 64-bit ones; a 64-bit build keeps a 64-bit
// mask in one register anyway, and one width for every line makes its loop
// shorter. A line whose line feed lies within 64 bytes lies well inside the
// piece limit. kNearEnd false says that p lies more than 64 bytes before
// `end`, so that any line feed found lies before it.
template <class Isa, bool kNearEnd = true, class Take>
inline LineTaken OnLine(const char* p, const char* end, unsigned& length, Take take) {
  static_assert(64 < MAX_LINE_CHARS, "a line found in 64 bytes is one piece");
  // Its 64 bytes from p lie within the text and the read-ahead after it.
  assert(p <= end);
  const NearClasses near = Isa::Classify(p);
  if (near.lineFeed != 0) {
    length = LowestBit(near.lineFeed);
    if (kNearEnd && p + length >= end)
      return LineTaken::kNotWhole;
#if defined(__x86_64__)
    return take(Widen(near, NearClasses())) ? LineTaken::kTaken : LineTaken::kRefused;
#else
    return take(near) ? LineTaken::kTaken : LineTaken::kRefused;
#endif
  }
  const WideClasses wide = Widen(near, Isa::Classify(p + 32));
  if (wide.lineFeed == 0)
    return LineTaken::kNotWhole;
  length = LowestBit(wide.lineFeed);
  if (kNearEnd && p + length >= end)
    return LineTaken::kNotWhole;
  return take(wide) ? LineTaken::kTaken : LineTaken::kRefused;
}

// Lines of any regular shape, the export's among them, from `p` on, for at
// most `most` data lines: as RegularLineTaker says, by the general cut.
template <class Isa, int N>
inline const char* TakeOtherLines(const char* p, const char* const end, double* const (&columns)[3],
                                  std::size_t& row, std::size_t capacity, unsigned most) {
  const std::size_t last = row + most < capacity ? row + most : capacity;
  unsigned length = 0;
  auto take = [&](const auto& classes) {
    if ((classes.numeric & 1) == 0)
      return true;
    Value values[N];
    double found[3];
    if (!CutRegularLine(classes, UpToLowest(classes.lineFeed), values) ||
        !TwoValues<Isa>(p, values[0], values[1], found[0], found[1]) ||
        (N == 3 && !OneValue<Isa>(p, values[N - 1], found[2])))
      return false;
    for (int v = 0; v < N; ++v)
      columns[v][row] = found[v];
    ++row;
    return true;
  };
  while (row < last && OnLine<Isa>(p, end, length, take) == LineTaken::kTaken)
    p += length + 1;
  return p;
}

using OtherLinesTaker = const char* (*)(const char* p, const char* end, double* const (&columns)[3],
                                        std::size_t& row, std::size_t capacity, unsigned most);

// How a stretch of the export's own lines ended.
enum class Stop { kDone, kOtherShape };

// The export's own lines from `p` on, for as long as they come: a loop of
// its own, with no call in it and its row in a register, so that its
// constants stay in registers too.
template <class Isa, int N>
inline const char* TakeExportLines(const char* p, const char* const end,
                                   double* const (&rowColumns)[3], std::size_t& nextRow,
                                   std::size_t capacity, Stop& stop) {
  double* const columns[3] = {rowColumns[0], rowColumns[1], rowColumns[2]};
  std::size_t row = nextRow;
  unsigned length = 0;
  const typename Isa::ExportConstants constants = Isa::MakeExportConstants();
  auto take = [&](const auto& classes) {
    if ((classes.numeric & 1) == 0)
      return true;
    ExportLine<N> line;
    if (!CutExportLine<Isa>(p, classes, UpToLowest(classes.lineFeed), line))
      return false;
    Isa::StoreExport(line, constants, columns, row);
    ++row;
    return true;
  };
  LineTaken taken = LineTaken::kTaken;
  // Up to 64 bytes before the end, every line feed found lies before it.
  const char* const farFromEnd = end - p > 64 ? end - 64 : p;
  while (row < capacity && p < farFromEnd &&
         (taken = OnLine<Isa, false>(p, end, length, take)) == LineTaken::kTaken)
    p += length + 1;
  while (taken == LineTaken::kTaken && row < capacity &&
         (taken = OnLine<Isa>(p, end, length, take)) == LineTaken::kTaken)
    p += length + 1;
  stop = taken == LineTaken::kRefused ? Stop::kOtherShape : Stop::kDone;
  nextRow = row;
  return p;
}

using ExportLinesTaker = const char* (*)(const char* p, const char* end,
                                         double* const (&columns)[3], std::size_t& row,
                                         std::size_t capacity, Stop& stop);

// The lines from `p` on, as RegularLineTaker says. The export's own lines
// take the shortest way; at a line of another shape, `other` takes that
// line and those after it for a stretch, and then the export's are tried
// again. A line that neither takes goes to the pieces.
template <ExportLinesTaker exported, OtherLinesTaker other>
inline const char* TakeLines(const char* p, const char* const end, RowSink& rows) {
  // The lanes of a value end at its separator and reach back at most 16
  // bytes, into the look-behind for a line at the start of the buffer.
  static_assert(kLookBehind >= 16 && kReadAhead >= 64, "the loads stay within the padding");
  assert(p <= end && rows.row <= rows.capacity);
  constexpr unsigned kStretch = 64;
  double* const columns[3] = {rows.columns[0], rows.columns[1], rows.columns[2]};
  std::size_t row = rows.row;
  for (;;) {
    Stop stop;
    p = exported(p, end, columns, row, rows.capacity, stop);
    if (stop != Stop::kOtherShape)
      break;
    const char* const next = other(p, end, columns, row, rows.capacity, kStretch);
    if (next == p)
      break;
    p = next;
  }
  assert(p <= end && row <= rows.capacity);
  rows.row = row;
  return p;
}

// Each inlined whole, so that every step is built for the instructions it
// has.
template <int N>
[[gnu::target("ssse3"), gnu::flatten, gnu::noinline]] const char* OtherLinesSsse3(
    const char* p, const char* end, double* const (&columns)[3], std::size_t& row,
    std::size_t capacity, unsigned most) {
  return TakeOtherLines<Ssse3, N>(p, end, columns, row, capacity, most);
}

template <int N>
[[gnu::target("ssse3"), gnu::flatten, gnu::noinline]] const char* ExportLinesSsse3(
    const char* p, const char* end, double* const (&columns)[3], std::size_t& row,
    std::size_t capacity, Stop& stop) {
  return TakeExportLines<Ssse3, N>(p, end, columns, row, capacity, stop);
}

template <int N>
const char* TakeLinesSsse3(const char* begin, const char* end, RowSink& rows) {
  return TakeLines<ExportLinesSsse3<N>, OtherLinesSsse3<N>>(begin, end, rows);
}

#if defined(__x86_64__)
template <int N>
[[gnu::target("avx2,bmi,bmi2"), gnu::flatten, gnu::noinline]] const char* OtherLinesAvx2(
    const char* p, const char* end, double* const (&columns)[3], std::size_t& row,
    std::size_t capacity, unsigned most) {
  return TakeOtherLines<Avx2, N>(p, end, columns, row, capacity, most);
}

// Unlike the SSSE3 one, inlined into the whole: with sixteen registers the
// export's loop needs no function of its own, and the call cost time.
template <int N>
[[gnu::target("avx2,bmi,bmi2"), gnu::flatten]] inline const char* ExportLinesAvx2(
    const char* p, const char* end, double* const (&columns)[3], std::size_t& row,
    std::size_t capacity, Stop& stop) {
  return TakeExportLines<Avx2, N>(p, end, columns, row, capacity, stop);
}

template <int N>
[[gnu::target("avx2,bmi,bmi2"), gnu::flatten]] const char* TakeLinesAvx2(const char* begin,
                                                                         const char* end,
                                                                         RowSink& rows) {
  return TakeLines<ExportLinesAvx2<N>, OtherLinesAvx2<N>>(begin, end, rows);
}
#endif

#endif  // VX_REGULAR_LINES_X86

bool CpuHas(LineParser parser) {
#if defined(VX_REGULAR_LINES_X86)
  switch (parser) {
    case LineParser::kScalar:
      return true;
    case LineParser::kSsse3:
      return Cpu().ssse3;
    case LineParser::kAvx2:
      return Cpu().avx2 && Cpu().bmi && Cpu().bmi2;
  }
  return false;
#else
  return parser == LineParser::kScalar;
#endif
}

}  // namespace

// The vector parsers convert by exact IEEE divisions, which x87 extended
// precision would round twice.
bool HasLineParser(LineParser parser) {
  return parser == LineParser::kScalar || (kDoubleArithmetic && kLittleEndian && CpuHas(parser));
}

LineParser BestLineParser() {
  static const LineParser best = [] {
    for (LineParser parser : {LineParser::kAvx2, LineParser::kSsse3}) {
      if (HasLineParser(parser))
        return parser;
    }
    return LineParser::kScalar;
  }();
  return best;
}

RegularLineTaker RegularLines(LineParser parser, int values) {
  if (!HasLineParser(parser))
    return nullptr;
  switch (parser) {
    case LineParser::kScalar:
      return nullptr;
    case LineParser::kSsse3:
#if defined(VX_REGULAR_LINES_X86)
      return values == 3 ? TakeLinesSsse3<3> : TakeLinesSsse3<2>;
#else
      return nullptr;
#endif
    case LineParser::kAvx2:
#if defined(VX_REGULAR_LINES_X86) && defined(__x86_64__)
      return values == 3 ? TakeLinesAvx2<3> : TakeLinesAvx2<2>;
#else
      return nullptr;
#endif
  }
  return nullptr;
}

}  // namespace vxformat::internal
