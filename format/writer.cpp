#include "writer.h"

#include "datafile.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace {

// Ctrl-Z, which ends a file for reading as in a text-mode stream.
constexpr char kEndOfText = 26;

}  // namespace

char* FormatFixed(double value, char* out) {
  if (!std::isfinite(value)) {
    if (std::signbit(value))
      *out++ = '-';
    const char* const word = std::isnan(value) ? "nan" : "inf";
    std::memcpy(out, word, 3);
    return out + 3;
  }
  // to_chars with a precision rounds as printf does in the classic locale,
  // whatever locale the process has set.
  const std::to_chars_result result =
      std::to_chars(out, out + kMaxFixedChars, value, std::chars_format::fixed, 6);
  return result.ec == std::errc() ? result.ptr : out;
}

bool DataFileWriter::MainTitleLine(std::string_view title) {
  Char('"');
  Text(title.empty() ? "Untitled (MAIN)" : title);
  Char('"');
  return EndLine();
}

bool DataFileWriter::ColumnTitleLine(std::string_view title, int column) {
  Char('"');
  if (title.empty()) {
    // Named after the column's own index: X, Y, Z from column 0 on.
    const char name[] = {'U',
                         'n',
                         't',
                         'i',
                         't',
                         'l',
                         'e',
                         'd',
                         ' ',
                         '(',
                         static_cast<char>(static_cast<unsigned char>(88u + column)),
                         ')'};
    Text(std::string_view(name, sizeof name));
  } else {
    Text(title);
  }
  Char('"');
  return EndLine();
}

bool DataFileWriter::NumberField(double value) {
  Room(kMaxFixedChars + 1);
  char* const begin = buffer_ + used_;
  char* const end = FormatFixed(value, begin);
  *end = '\t';
  const std::size_t written = static_cast<std::size_t>(end - begin) + 1;
  used_ += written;
  lineChars_ += written;
  return std::isfinite(value);
}

void DataFileWriter::TextField(std::string_view text) {
  Text(text);
  Char('\t');
}

bool DataFileWriter::EndLine() {
  Char('\n');
  const bool fits = linesFit_;
  linesFit_ = true;
  return fits;
}

bool DataFileWriter::Flush() {
  WriteBuffer();
  if (std::fflush(file_) != 0 || std::ferror(file_) != 0)
    failed_ = true;
  return !failed_;
}

void DataFileWriter::WriteBuffer() {
  if (used_ > 0 && std::fwrite(buffer_, 1, used_, file_) != used_)
    failed_ = true;
  used_ = 0;
}

void DataFileWriter::Text(std::string_view text) {
  for (char c : text)
    Char(c);
}

// A line feed is written as CR LF and ends a line as the reader sees it.
void DataFileWriter::Char(char c) {
  Room(2);
  if (c == '\n') {
    buffer_[used_++] = '\r';
    buffer_[used_++] = '\n';
    linesFit_ = linesFit_ && lineChars_ + 1 <= static_cast<std::size_t>(MAX_LINE_CHARS);
    lineChars_ = 0;
    return;
  }
  buffer_[used_++] = c;
  ++lineChars_;
  endOfText_ = endOfText_ || c == kEndOfText;
}

void DataFileWriter::Room(std::size_t bytes) {
  if (kBufferSize - used_ < bytes)
    WriteBuffer();
}
