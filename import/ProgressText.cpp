/*
 * Each piece is written at a cursor that the previous one returned, and the terminating zero comes
 * last.
 */
#include "ProgressText.h"

#include <charconv>
#include <cstring>

namespace {

char* AppendText(char* out, const char* text) {
  const std::size_t length = std::strlen(text);
  std::memcpy(out, text, length);
  return out + length;
}

}  // namespace

void FormatProgressText(char (&text)[kProgressTextSize], int row, int column) {
  char* const end = text + kProgressTextSize - 1;  // room for the zero
  char* out = AppendText(text, "Row ");
  // At worst 4 + 11 + 9 + 11 = 35 of 63 characters are used, so to_chars cannot fail here.
  out = std::to_chars(out, end, row).ptr;
  out = AppendText(out, ", Column ");
  out = std::to_chars(out, end, column).ptr;
  *out = '\0';
}
