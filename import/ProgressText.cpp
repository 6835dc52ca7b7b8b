#include "ProgressText.h"

#include <cstring>

namespace {

// Appends value as "%d" spells it and returns the end. The magnitude is
// taken unsigned, so the most negative int needs no special case.
char* AppendDecimal(char* out, int value) {
  unsigned magnitude = static_cast<unsigned>(value);
  if (value < 0) {
    *out++ = '-';
    magnitude = 0u - magnitude;
  }
  char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (count > 0)
    *out++ = digits[--count];
  return out;
}

char* AppendText(char* out, const char* text) {
  const std::size_t length = std::strlen(text);
  std::memcpy(out, text, length);
  return out + length;
}

}  // namespace

void FormatProgressText(char (&text)[kProgressTextSize], int row, int column) {
  char* out = AppendText(text, "Row ");
  out = AppendDecimal(out, row);
  out = AppendText(out, ", Column ");
  out = AppendDecimal(out, column);
  *out = '\0';
}
