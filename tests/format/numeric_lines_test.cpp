// The header scan's count of numeric lines 64 bytes a step, called straight
// on a buffer: each counter this machine has must count what a plain walk
// line by line counts, up to where it stops, and stop only where a step
// could go wrong: at a long line, near the end, or near the limit.
#include "numeric_lines.h"

#include "vxformat/datafile.h"
#include "escape.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using vxformat::IsNumericChar;
using vxformat::MAX_LINE_CHARS;

namespace {

using vxformat::internal::CountedLines;
using vxformat::internal::LineCounter;

std::vector<LineCounter> CountersOfThisMachine() {
  std::vector<LineCounter> counters;
  for (LineCounter counter : {LineCounter::kSse2, LineCounter::kSse2Popcnt, LineCounter::kAvx2}) {
    if (vxformat::internal::HasLineCounter(counter))
      counters.push_back(counter);
  }
  return counters;
}

// Where the line that starts at `at` ends, its line feed included; npos
// when it has none.
std::size_t LineEnd(const std::string& bytes, std::size_t at) {
  const std::size_t lf = bytes.find('\n', at);
  return lf == std::string::npos ? lf : lf + 1;
}

// What a counter gave, held to the plain walk: the empty string when it
// is right, else what is wrong.
std::string Mistake(const std::string& bytes, std::size_t most, const CountedLines& counted) {
  const std::size_t next = static_cast<std::size_t>(counted.next - bytes.data());
  std::size_t count = 0;
  std::size_t line = 0;
  while (line < next) {
    const std::size_t end = LineEnd(bytes, line);
    if (end == std::string::npos || end > next || end - 1 - line >= MAX_LINE_CHARS)
      return "stopped at " + std::to_string(next) + ", inside or after the line at " +
             std::to_string(line) + " that it may not count";
    count += IsNumericChar(static_cast<unsigned char>(bytes[line]));
    line = end;
  }
  if (counted.count != count)
    return "counted " + std::to_string(counted.count) + " up to " + std::to_string(next) +
           ", the walk " + std::to_string(count);
  // The step after the last one taken, and what it would have had to stop for.
  const std::size_t step = (next + 63) / 64 * 64;
  const std::size_t lineEnd = LineEnd(bytes, next);
  const bool longLine = lineEnd == std::string::npos || lineEnd - 1 - next >= MAX_LINE_CHARS;
  const bool nearEnd = bytes.size() - step < 64;
  const std::size_t counting =
      count + (next < step && IsNumericChar(static_cast<unsigned char>(bytes[next])));
  const bool nearMost = most - counting <= 64;
  if (!longLine && !nearEnd && !nearMost)
    return "stopped at " + std::to_string(next) + " with " + std::to_string(count) +
           " counted for no reason";
  return "";
}

void ExpectCountedAlike(const std::string& bytes, std::size_t most) {
  for (LineCounter counter : CountersOfThisMachine()) {
    const CountedLines counted = vxformat::internal::NumericLineCounter(counter)(
        bytes.data(), bytes.data() + bytes.size(), most);
    EXPECT_EQ(Mistake(bytes, most, counted), "")
        << "counter " << static_cast<int>(counter) << ", most " << most << ": "
        << EscapeString(bytes);
  }
}

// Lines of `length` bytes, line feed included, up to `total` bytes: the
// first starting with `first`, the others with `others`.
std::string Lines(std::size_t length, std::size_t total, char first, char others) {
  std::string bytes;
  while (bytes.size() + length <= total) {
    std::string line(length - 1, 'x');
    line[0] = bytes.empty() ? first : others;
    bytes += line + '\n';
  }
  return bytes;
}

TEST(NumericLines, EveryCounterOfThisMachineIsThere) {
  const std::vector<LineCounter> counters = CountersOfThisMachine();
  ASSERT_FALSE(counters.empty());
  EXPECT_EQ(counters.front(), LineCounter::kSse2);
  EXPECT_TRUE(vxformat::internal::HasLineCounter(vxformat::internal::BestLineCounter()));
}

// Every byte value as the first byte of a line at every place of a step:
// the vector test of the numeric characters is the table's.
TEST(NumericLines, FirstByteAtEveryPlaceOfAStep) {
  for (int c = 0; c < 256; ++c) {
    for (std::size_t at = 0; at < 64; ++at) {
      std::string bytes(256, 'a');
      for (std::size_t i = 9; i < bytes.size(); i += 10)
        bytes[i] = '\n';
      bytes[64 + at] = static_cast<char>(c);
      if (at > 0)
        bytes[64 + at - 1] = '\n';
      ExpectCountedAlike(bytes, 1000);
    }
  }
}

TEST(NumericLines, LinesAcrossStepsAndAtTheLimits) {
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t most;
  };
  const std::string ninetyNine = "1" + std::string(98, 'x') + "\n";  // the longest whole line
  const std::string hundred = "1" + std::string(99, 'x') + "\n";
  const Case cases[] = {
      {"each line one step", Lines(64, 640, '1', '2'), 1000},
      {"lines of 32 bytes, both halves", Lines(32, 640, '-', 'a'), 1000},
      {"line feeds at every last byte of a step", Lines(64, 640, 'a', '.'), 1000},
      {"one-byte lines", std::string(640, '\n'), 1000},
      {"lines crossing steps", Lines(47, 640, '+', '9'), 1000},
      {"the longest line crossing two steps",
       std::string(30, 'x') + "\n" + ninetyNine + ninetyNine + Lines(20, 300, '0', '5'), 1000},
      {"a line one byte too long", Lines(20, 100, '3', '4') + hundred + Lines(20, 300, '3', '4'),
       1000},
      {"no line feed", std::string(640, '7'), 1000},
      {"the limit reached", Lines(4, 2000, '1', '1'), 200},
      {"the limit just above one step", Lines(4, 2000, '1', '1'), 65},
      {"the limit at one step", Lines(4, 2000, '1', '1'), 64},
      {"fewer than 64 bytes", "1\n2\n", 1000},
      {"nothing", "", 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectCountedAlike(c.bytes, c.most);
  }
}

// The longest whole line and a line one byte longer, starting at every
// place of two steps: whether the walk may count it depends on how far
// before a step it starts.
TEST(NumericLines, LinesAtTheLimitFromEveryPlace) {
  for (std::size_t length : {MAX_LINE_CHARS - 1, MAX_LINE_CHARS}) {
    for (std::size_t at = 0; at < 128; ++at) {
      std::string bytes = at == 0 ? "" : std::string(at - 1, '5') + "\n";
      bytes += "6" + std::string(length - 1, 'x') + "\n";
      bytes += Lines(16, 320, '7', '8');
      ExpectCountedAlike(bytes, 1000);
    }
  }
}

TEST(NumericLines, RandomLinesCountAlike) {
  std::mt19937 random(99);
  const std::string alphabet = "0123456789+-.,/ \t\r\n\nabw\x1a";
  for (int file = 0; file < 3000; ++file) {
    const std::size_t size = random() % 1200;
    const std::size_t lineSpread = 1 + random() % 130;
    std::string bytes;
    while (bytes.size() < size) {
      const std::size_t length = random() % lineSpread;
      for (std::size_t i = 0; i < length; ++i)
        bytes += alphabet[random() % alphabet.size()];
      bytes += '\n';
    }
    ExpectCountedAlike(bytes, random() % 3 == 0 ? random() % 400 : 100000);
  }
}

}  // namespace
