// The search of a block just read for the zero byte and the Ctrl-Z, called
// straight on a buffer: every byte value at every place of the stretches
// that the vector loops skip, and of the bytes after the last whole one.
#include "byte_search.h"
#include "vxformat/datafile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr char kCtrlZ = vxformat::kEndOfTextMark;

// Where the search finds a byte in `bytes`, of which it is given the
// first `n`; -1 for none.
long Found(std::string bytes, std::size_t n) {
  const char* const found = vxformat::internal::FindZeroOrByteInBlock(&bytes[0], n, kCtrlZ);
  return found == nullptr ? -1 : found - bytes.data();
}

TEST(BlockSearch, FindsExactlyZeroAndCtrlZAtEveryPlace) {
  const std::size_t size = 300;  // two stretches of 128 bytes and a rest
  for (int c = 0; c < 256; ++c) {
    const bool wanted = c == 0 || c == kCtrlZ;
    for (std::size_t at = 0; at < size; ++at) {
      std::string bytes(size, '7');
      bytes[at] = static_cast<char>(c);
      ASSERT_EQ(Found(bytes, size), wanted ? static_cast<long>(at) : -1)
          << "byte " << c << " at " << at;
    }
  }
}

TEST(BlockSearch, FindsTheFirstAndNothingPastTheBlock) {
  struct Case {
    std::size_t first;   // where a zero byte lies, or npos
    std::size_t second;  // where a Ctrl-Z lies, or npos
    std::size_t n;       // the bytes searched of 400
    long expected;
  };
  const std::size_t none = std::string::npos;
  const Case cases[] = {
      {5, 6, 400, 5},        {6, 5, 400, 5},        {200, 130, 400, 130}, {127, 128, 400, 127},
      {255, 256, 400, 255},  {399, none, 400, 399}, {300, none, 300, -1}, {none, 256, 256, -1},
      {none, 255, 256, 255}, {none, 0, 0, -1},      {63, none, 64, 63},   {none, 64, 64, -1},
  };
  for (const Case& c : cases) {
    std::string bytes(400, '\n');
    if (c.first != none)
      bytes[c.first] = '\0';
    if (c.second != none)
      bytes[c.second] = kCtrlZ;
    EXPECT_EQ(Found(bytes, c.n), c.expected)
        << "zero at " << static_cast<long>(c.first) << ", Ctrl-Z at " << static_cast<long>(c.second)
        << ", " << c.n << " bytes";
  }
}

}  // namespace
