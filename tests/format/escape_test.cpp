/*
 * Pins the output of EscapeString byte for byte: it stands in double quotes, printable ASCII other
 * than quote and backslash stays itself, and the rest becomes short escapes or two-digit lowercase
 * hex.
 */
#include "escape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EscapeString, QuotesAndSpellsEveryByteItCannotShowAsItself) {
  const struct {
    std::string text;
    std::string escaped;
  } cases[] = {
      {"", R"("")"},
      {"Run 1", R"("Run 1")"},
      {" ~", R"(" ~")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\n\t\r", R"("\n\t\r")"},
      {std::string("\0\x01\x1f\x7f", 4), R"("\x00\x01\x1f\x7f")"},
      {"\x80\xe9\xff", R"("\x80\xe9\xff")"},
      {"\v\f\x1a", R"("\x0b\x0c\x1a")"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EscapeString(c.text), c.escaped);
}

}  // namespace
