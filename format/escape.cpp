/*
 * Quotes a text in one pass, byte by byte, so that no escape depends on its neighbours.
 */
#include "escape.h"

namespace {

void AppendEscaped(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\r':
      out += "\\r";
      return;
    default:
      break;
  }
  if (c >= 0x20 && c <= 0x7e) {
    out += static_cast<char>(c);
    return;
  }
  // Two digits, high half first: byte 0x1b gives \x1b. An unsigned c keeps both indexes within
  // 0..15.
  out += "\\x";
  out += kHex[c >> 4];
  out += kHex[c & 0xf];
}

}  // namespace

std::string EscapeString(std::string_view text) {
  std::string out;
  // Exact when nothing needs escaping; escapes make it grow.
  out.reserve(text.size() + 2);
  out += '"';
  for (char c : text)
    AppendEscaped(out, static_cast<unsigned char>(c));
  out += '"';
  return out;
}
