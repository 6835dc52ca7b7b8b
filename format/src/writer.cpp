#include "vxformat/writer.h"

#include "vxformat/datafile.h"
#include "vxformat/read_back.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace vxformat {

namespace {

// "00" to "99", so that digits go two at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

void WritePair(std::uint32_t n, char* out) {
  std::memcpy(out, kDigitPairs + 2 * n, 2);
}

int DigitCount(std::uint32_t n) {
  int count = 1;
  for (; n >= 100; n /= 100)
    count += 2;
  return count + (n >= 10 ? 1 : 0);
}

// The decimal digits of n, without leading zeros ("0" for zero), written
// from the last one back, each byte stored once where it stays: a copy out
// of a scratch would read the bytes just stored, which the processor then
// waits for.
char* WriteUnsigned(std::uint32_t n, char* out) {
  char* const end = out + DigitCount(n);
  char* at = end;
  for (; n >= 100; n /= 100) {
    at -= 2;
    WritePair(n % 100, at);
  }
  if (n >= 10)
    WritePair(n, at - 2);
  else
    at[-1] = static_cast<char>('0' + n);
  return end;
}

// The six decimals of n < 10^6, leading zeros kept.
char* WriteSixDecimals(std::uint32_t n, char* out) {
  WritePair(n / 10000, out);
  WritePair(n / 100 % 100, out + 2);
  WritePair(n % 100, out + 4);
  return out + 6;
}

// The binary exponents, with their bias, of the magnitudes 2^-17 and 2^31.
constexpr int kLeastFastExponent = 1023 - 17;
constexpr int kFastExponentEnd = 1023 + 31;

// "%f" of the values that worksheets mostly hold, 2^-17 <= |value| < 2^31,
// and of zero, in integer arithmetic. |value| = m / 2^shift exactly, shift
// between 22 and 69 here: the integer part is m shifted, and the six
// decimals are the bits below the point, b, times 10^6 / 2^shift, that is
// b 15625 / 2^(shift - 6), rounded half to even as printf rounds the exact
// value; a round up to 10^6 carries into the integer part. The product has
// up to 67 bits, kept in two words; no division is needed. False, writing
// nothing, for every other value.
bool FormatFixedByIntegers(double value, char*& out) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int biasedExponent = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  std::uint32_t whole = 0;
  std::uint32_t decimals = 0;
  if (biasedExponent != 0 || fraction != 0) {
    if (biasedExponent < kLeastFastExponent || biasedExponent >= kFastExponentEnd)
      return false;
    const std::uint64_t m = fraction | std::uint64_t{1} << 52;
    const int shift = 1075 - biasedExponent;
    std::uint64_t below = m;
    if (shift < 53) {
      whole = static_cast<std::uint32_t>(m >> shift);
      below = m & ((std::uint64_t{1} << shift) - 1);
    }
    const int s = shift - 6;
    const std::uint64_t lowPart = (below & 0xFFFFFFFFu) * 15625;
    const std::uint64_t highPart = (below >> 32) * 15625;
    const std::uint64_t low = lowPart + (highPart << 32);
    const std::uint64_t high = (highPart >> 32) + (low < lowPart ? 1 : 0);
    std::uint64_t millionths = (low >> s) | (high << (64 - s));
    const std::uint64_t remainder = low & ((std::uint64_t{1} << s) - 1);
    const std::uint64_t half = std::uint64_t{1} << (s - 1);
    if (remainder > half || (remainder == half && (millionths & 1) != 0))
      ++millionths;
    if (millionths == 1000000) {
      ++whole;
      millionths = 0;
    }
    decimals = static_cast<std::uint32_t>(millionths);
  }
  if (bits >> 63)
    *out++ = '-';
  out = WriteUnsigned(whole, out);
  *out++ = '.';
  out = WriteSixDecimals(decimals, out);
  return true;
}

}  // namespace

char* FormatFixed(double value, char* out) {
  if (!std::isfinite(value)) {
    if (std::signbit(value))
      *out++ = '-';
    const char* const word = std::isnan(value) ? "nan" : "inf";
    std::memcpy(out, word, 3);
    return out + 3;
  }
  if (FormatFixedByIntegers(value, out))
    return out;
  // to_chars with a precision rounds as printf does in the classic locale,
  // whatever locale the process has set.
  const std::to_chars_result result =
      std::to_chars(out, out + kMaxFixedChars, value, std::chars_format::fixed, 6);
  return result.ec == std::errc() ? result.ptr : out;
}

void DataFileWriter::MainTitleLine(std::string_view title) {
  Char('"');
  Text(title.empty() ? "Untitled (MAIN)" : title);
  Char('"');
  EndAnyLine();
  if (readBack_)
    readBack_->TitleLineEnded();
}

void DataFileWriter::ColumnTitleLine(std::string_view title, int column) {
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
  EndAnyLine();
  if (readBack_)
    readBack_->TitleLineEnded();
}

void DataFileWriter::NumberField(double value) {
  Room(kMaxFixedChars + 1);
  char* const begin = buffer_ + used_;
  char* const end = FormatFixed(value, begin);
  *end = '\t';
  const std::size_t written = static_cast<std::size_t>(end - begin) + 1;
  used_ += written;
  if (readBack_) {
    readBack_->Written(std::string_view(begin, written));
    readBack_->NumberFieldEnded(value);
  }
}

void DataFileWriter::TextField(std::string_view text) {
  Text(text);
  Char('\t');
  if (readBack_)
    readBack_->OtherFieldEnded();
}

void DataFileWriter::EndLine() {
  EndAnyLine();
  if (readBack_)
    readBack_->DataLineEnded();
}

void DataFileWriter::ClosingLine() {
  EndAnyLine();
  if (readBack_)
    readBack_->ClosingLineEnded();
}

void DataFileWriter::EndAnyLine() {
  Char('\n');
}

bool DataFileWriter::Flush() {
  WriteBuffer();
  if (std::fflush(file_) != 0 || std::ferror(file_) != 0)
    failed_ = true;
  return !failed_;
}

bool DataFileWriter::Close() {
  const bool flushed = Flush();
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  return flushed && closed;
}

void DataFileWriter::WriteBuffer() {
  if (used_ > 0 && std::fwrite(buffer_, 1, used_, file_) != used_)
    failed_ = true;
  used_ = 0;
}

// The text a run between line feeds at a time, each line feed by Char.
void DataFileWriter::Text(std::string_view text) {
  while (!text.empty()) {
    const std::size_t lineFeed = text.find('\n');
    const std::string_view run = text.substr(0, lineFeed);
    for (std::size_t done = 0; done < run.size();) {
      Room(1);
      const std::size_t room = kBufferSize - used_;
      const std::size_t part = run.size() - done < room ? run.size() - done : room;
      std::memcpy(buffer_ + used_, run.data() + done, part);
      if (readBack_)
        readBack_->Written(run.substr(done, part));
      used_ += part;
      done += part;
    }
    if (lineFeed == std::string_view::npos)
      return;
    Char('\n');
    text.remove_prefix(lineFeed + 1);
  }
}

// A line feed is written as CR LF and ends a line as the reader sees it.
void DataFileWriter::Char(char c) {
  Room(2);
  if (readBack_)
    readBack_->Written(c);
  if (c == '\n') {
    buffer_[used_++] = '\r';
    buffer_[used_++] = '\n';
    return;
  }
  buffer_[used_++] = c;
}

void DataFileWriter::Room(std::size_t bytes) {
  if (kBufferSize - used_ < bytes)
    WriteBuffer();
}

}  // namespace vxformat
