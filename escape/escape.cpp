/*
 * Spells any bytes as quoted printable ASCII and turns such spelling back into bytes. Both
 * directions share one switch of short escapes: escaping asks it for a byte's letter, and
 * unescaping searches it backwards, so the two cannot drift apart.
 */
#include "escape.h"

namespace {

constexpr char kHex[] = "0123456789abcdef";

// The letter after the backslash for the bytes with a short escape.
char ShortEscape(unsigned char c) {
  switch (c) {
    case '"':
      return '"';
    case '\\':
      return '\\';
    case '\n':
      return 'n';
    case '\t':
      return 't';
    case '\r':
      return 'r';
    default:
      return '\0';
  }
}

void AppendEscaped(std::string& out, unsigned char c) {
  if (const char letter = ShortEscape(c)) {
    out += '\\';
    out += letter;
  } else if (c >= 0x20 && c <= 0x7e) {
    out += static_cast<char>(c);
  } else {
    // Always two digits, so byte 0x01 followed by 'f' becomes \x01f and still reads back as two
    // bytes.
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 0xf];
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// The byte that a short escape's letter stands for; -1 for no such escape.
int ShortEscapedByte(char letter) {
  for (int c = 0; c < 256; ++c) {
    // Bytes without a short escape yield zero too, so without the second test a zero letter would
    // match byte 0.
    if (ShortEscape(static_cast<unsigned char>(c)) == letter && letter != '\0')
      return c;
  }
  return -1;
}

}  // namespace

std::string EscapeString(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char c : text)
    AppendEscaped(out, static_cast<unsigned char>(c));
  out += '"';
  return out;
}

bool UnescapeText(std::string_view escaped, std::string& text, std::string& error) {
  // On failure this keeps what was decoded before the bad escape.
  text.clear();
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] != '\\') {
      text += escaped[i];
      continue;
    }
    // A backslash at the very end gives a zero letter, which is refused below as unknown.
    const char letter = i + 1 < escaped.size() ? escaped[i + 1] : '\0';
    ++i;
    if (letter == 'x') {
      const int high = i + 1 < escaped.size() ? HexDigit(escaped[i + 1]) : -1;
      const int low = i + 2 < escaped.size() ? HexDigit(escaped[i + 2]) : -1;
      if (high < 0 || low < 0) {
        error = "\\x needs two hex digits";
        return false;
      }
      text += static_cast<char>(high * 16 + low);
      // For \x41 at offset 0, i goes from 1 to 3 and the loop's own step reaches 4.
      i += 2;
      continue;
    }
    const int byte = ShortEscapedByte(letter);
    if (byte < 0) {
      error = "unknown escape \\" + std::string(1, letter);
      return false;
    }
    text += static_cast<char>(byte);
  }
  return true;
}
