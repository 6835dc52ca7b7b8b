// The header scan's count of the data lines that follow the header: the
// whole lines from a point in the reader's buffer whose first byte is
// numeric, 64 bytes a step. Each step classifies all its bytes at once, as
// line feeds and as numeric characters, and counts the line starts that
// are numeric with one bit count, however many lines the step holds.
#ifndef VX_FORMAT_NUMERIC_LINES_H
#define VX_FORMAT_NUMERIC_LINES_H

#include "numeric_table.h"
#include "vxformat/datafile.h"

#include <cstddef>

namespace vxformat::internal {

// The numeric characters as the vector code tests them: the bytes from
// `low` to `high` but the `gaps`. Made from the one table, so that the two
// cannot part.
struct NumericSpan {
  unsigned char low = 0;
  unsigned char high = 0;
  unsigned char gaps[2] = {0, 0};
  int gapCount = 0;  // the bytes of the span that are not numeric
};

constexpr NumericSpan MakeNumericSpan() {
  NumericSpan span;
  int low = -1;
  int high = -1;
  for (int c = 0; c < 256; ++c) {
    if (kNumericTable[static_cast<std::size_t>(c)]) {
      low = low < 0 ? c : low;
      high = c;
    }
  }
  span.low = static_cast<unsigned char>(low);
  span.high = static_cast<unsigned char>(high);
  for (int c = low; c <= high; ++c) {
    if (!kNumericTable[static_cast<std::size_t>(c)]) {
      if (span.gapCount < 2)
        span.gaps[span.gapCount] = static_cast<unsigned char>(c);
      ++span.gapCount;
    }
  }
  return span;
}

inline constexpr NumericSpan kNumericSpan = MakeNumericSpan();

// The vector test is a signed compare over the span and two compares for
// its gaps.
static_assert(kNumericSpan.gapCount == 2, "the numeric span must have exactly two gaps");
static_assert(kNumericSpan.high - kNumericSpan.low < 127,
              "the numeric span must fit a signed compare");

// How the scan counts.
enum class LineCounter {
  kSse2,        // 16-byte compares and an arithmetic bit count: any x86 build
  kSse2Popcnt,  // the same with the popcnt instruction (x86 with POPCNT)
  kAvx2,        // 32-byte compares and popcnt (64-bit x86 with AVX2 and POPCNT)
};

// Whether this build and this CPU have the counter.
bool HasLineCounter(LineCounter counter);
// The fastest counter that this build and this CPU have.
LineCounter BestLineCounter();

struct CountedLines {
  std::size_t count;  // the numeric lines counted
  const char* next;   // the first byte not counted: the start of a line
};

// Counts the lines from `begin`, the start of a line, to `end` that end
// with a line feed fewer than MAX_LINE_CHARS bytes after their start, and
// whose first byte is numeric. Stops before the first longer line, before
// a step of 64 bytes would pass `end`, and before a step could count more
// than `most`; the bytes of the step after its last line feed stay to the
// caller. Reads no byte outside [begin, end).
using NumericLineCount = CountedLines (*)(const char* begin, const char* end, std::size_t most);

// The count of one counter; null when this build or CPU lacks it.
NumericLineCount NumericLineCounter(LineCounter counter);

}  // namespace vxformat::internal

#endif  // VX_FORMAT_NUMERIC_LINES_H
