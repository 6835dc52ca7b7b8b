/*
 * Runs one table of spellings through EscapeString and back through UnescapeText, then tries
 * spellings that only the reader accepts and some that it must refuse.
 */
#include "escape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The escaped column includes the outer quotes. The text with a zero byte is given its length,
// since a plain literal would end at that byte.
const struct {
  std::string text;
  std::string escaped;
} kSpellings[] = {
    {"", R"("")"},
    {"Run 1", R"("Run 1")"},
    {" ~", R"(" ~")"},
    {"a\"b\\c", R"("a\"b\\c")"},
    {"\n\t\r", R"("\n\t\r")"},
    {std::string("\0\x01\x1f\x7f", 4), R"("\x00\x01\x1f\x7f")"},
    {"\x80\xe9\xff", R"("\x80\xe9\xff")"},
    {"\v\f\x1a", R"("\x0b\x0c\x1a")"},
};

TEST(EscapeString, QuotesAndSpellsEveryByteItCannotShowAsItself) {
  for (const auto& c : kSpellings)
    EXPECT_EQ(EscapeString(c.text), c.escaped);
}

TEST(UnescapeText, GivesBackEveryTextBetweenTheQuotes) {
  for (const auto& c : kSpellings) {
    std::string text, error;
    // UnescapeText takes the text without its quotes: the 7 characters of "Run 1" quoted become
    // the 5 between them.
    ASSERT_TRUE(UnescapeText(c.escaped.substr(1, c.escaped.size() - 2), text, error)) << error;
    EXPECT_EQ(text, c.text) << c.escaped;
  }
  std::string text, error;
  // Reading is wider than writing: upper-case hex digits and bare quotes are accepted.
  ASSERT_TRUE(UnescapeText(R"(\xE9\x0A "quoted")", text, error));
  EXPECT_EQ(text, "\xe9\n \"quoted\"");
}

TEST(UnescapeText, RefusesWhatNoEscapeSpells) {
  const struct {
    std::string escaped;
    std::string error;
  } cases[] = {
      {R"(a\q)", R"(unknown escape \q)"},
      {R"(\x4)", R"(\x needs two hex digits)"},
      {R"(\xg0)", R"(\x needs two hex digits)"},
  };
  for (const auto& c : cases) {
    std::string text, error;
    EXPECT_FALSE(UnescapeText(c.escaped, text, error)) << c.escaped;
    EXPECT_EQ(error, c.error) << c.escaped;
  }
}

}  // namespace
