#include "nasty_files.h"

#include <cstdio>
#include <cstring>

#include "fixed_point.h"

namespace {

using vxformat::internal::kIntegerPowers;

// Weighted toward what matters: numeric characters and separators.
const char kJunk[] = "0123456789+-.+-.    \t\t,,;ee EwW\"\"\r\r\n\x1a ax:";

}  // namespace

char NastyFiles::Pick(const char* characters) {
  return characters[Below(static_cast<std::uint32_t>(std::strlen(characters)))];
}

std::string NastyFiles::Digits(std::uint32_t maxCount) {
  std::string digits;
  const std::uint32_t count = Below(maxCount + 1);
  for (std::uint32_t i = 0; i < count; ++i)
    digits += static_cast<char>('0' + Below(10));
  return digits;
}

std::string NastyFiles::Number() {
  char buffer[64];
  switch (Below(8)) {
    case 0: {  // as exports write them
      const double value = (static_cast<double>(random_()) - 2147483648.0) / (1 + Below(100000));
      std::snprintf(buffer, sizeof buffer, "%f", value);
      return buffer;
    }
    case 1: {  // every bit of a double, sometimes far out of range once scaled
      double value;
      const std::uint64_t bits = (std::uint64_t{random_()} << 32) | random_();
      std::memcpy(&value, &bits, sizeof value);
      if (value != value || value - value != 0)  // not-a-number or infinite
        value = 1.5;
      std::snprintf(buffer, sizeof buffer, OneIn(2) ? "%.17g" : "%.15e", value);
      return buffer;
    }
    case 2:  // long digit strings and exponents around the range limits
      return (OneIn(3) ? "-" : "") + Digits(25) + (OneIn(2) ? "." : "") + Digits(25) + "e" +
             (OneIn(2) ? "-" : "") + std::to_string(280 + Below(60));
    case 3:  // near-ties: fixed-point values with many digits
      return Digits(9) + "." + Digits(12);
    default: {  // odd but short: signs, points, exponents in all places
      std::string number;
      if (OneIn(2))
        number += Pick("+-");
      if (OneIn(8))
        number += Pick("+-.");
      number += Digits(6);
      if (OneIn(2))
        number += ".";
      number += Digits(6);
      if (OneIn(3))
        number +=
            std::string(1, Pick("eE")) + (OneIn(2) ? std::string(1, Pick("+-")) : "") + Digits(3);
      return number;
    }
  }
}

std::string NastyFiles::Separator() {
  std::string separator(1, Pick("\t\t\t   ,;eEwx\"a"));
  if (OneIn(6))
    separator += Pick(" \t,;");
  return separator;
}

std::string NastyFiles::LineEnd() {
  switch (Below(10)) {
    case 0:
      return "\r";
    case 1:
      return "\r\r\n";
    case 2:
    case 3:
    case 4:
      return "\r\n";
    default:
      return "\n";
  }
}

std::string NastyFiles::FirstLine() {
  if (OneIn(8))
    return JunkLine();
  std::string title = "\"";
  const std::uint32_t length = OneIn(4) ? 90 + Below(20) : Below(30);
  for (std::uint32_t i = 0; i < length; ++i)
    title += OneIn(20) ? Pick("\"\r\t\x1a") : static_cast<char>('a' + Below(26));
  return title + (OneIn(10) ? "" : "\"") + LineEnd();
}

std::string NastyFiles::TitleLine() {
  std::string title = OneIn(3) ? "" : "\"";
  const std::uint32_t length = OneIn(5) ? 95 + Below(12) : Below(20);
  for (std::uint32_t i = 0; i < length; ++i)
    title += OneIn(10) ? Pick(kJunk) : static_cast<char>('A' + Below(26));
  return title + (OneIn(4) ? "" : "\"") + LineEnd();
}

std::string NastyFiles::NumbersLine() {
  return DataLine() + LineEnd();
}

std::string NastyFiles::DataLine() {
  std::string line = OneIn(10) ? std::string(1, Pick(" \t\"e")) : "";
  const std::uint32_t values = 1 + Below(5);
  for (std::uint32_t i = 0; i < values; ++i) {
    line += Number();
    if (i + 1 < values || OneIn(2))
      line += Separator();
  }
  // Pad toward the 100-character cut now and then.
  if (OneIn(6)) {
    const std::size_t target = 96 + Below(10);
    while (line.size() < target)
      line += OneIn(3) ? ' ' : static_cast<char>('0' + Below(10));
  }
  return line;
}

std::string NastyFiles::JunkLine() {
  std::string line;
  const std::uint32_t length = OneIn(3) ? 95 + Below(15) : Below(40);
  for (std::uint32_t i = 0; i < length; ++i)
    line += Pick(kJunk);
  return line + LineEnd();
}

std::string NastyFiles::File() {
  std::string file;
  if (!OneIn(30))
    file += FirstLine();
  const std::uint32_t lines = Below(24);
  for (std::uint32_t i = 0; i < lines; ++i) {
    switch (Below(8)) {
      case 0:
        file += TitleLine();
        break;
      case 1:
        file += JunkLine();
        break;
      case 2:
        file += LineEnd();
        break;
      default:
        file += NumbersLine();
        break;
    }
  }
  if (OneIn(6) && !file.empty())
    file.insert(Below(static_cast<std::uint32_t>(file.size())), 1, '\0');
  if (OneIn(12) && !file.empty())
    file.insert(Below(static_cast<std::uint32_t>(file.size())), 1, '\x1a');
  // Half the files end without their last line feed.
  if (OneIn(2)) {
    while (!file.empty() && file.back() == '\n')
      file.pop_back();
    if (OneIn(2) && !file.empty() && file.back() == '\r')
      file.pop_back();
  }
  return file;
}

// A value as a regular line holds it: mostly the export's "%f", else a
// number of some other length, long ones among them.
std::string NastyFiles::RegularValue() {
  char buffer[64];
  switch (Below(10)) {
    case 0:  // up to 19 digits on either side
      return (OneIn(4) ? "-" : "") + Digits(19) + "." + Digits(19);
    case 1: {  // every bit of a double, fixed-point where that is short
      double value;
      const std::uint64_t bits = (std::uint64_t{random_()} << 32) | random_();
      std::memcpy(&value, &bits, sizeof value);
      if (value != value || value - value != 0 || value > 1e17 || value < -1e17)
        value = 0.25;
      std::snprintf(buffer, sizeof buffer, "%.17g", value);
      return buffer;
    }
    case 2:  // short, and with the odd sign, point or none
      return std::string(OneIn(3)   ? "-"
                         : OneIn(5) ? "+"
                                    : "") +
             Digits(4) + (OneIn(2) ? "." : "") + Digits(4);
    default: {  // as the export writes it, up to magnitudes of 10^12
      const double scale = static_cast<double>(kIntegerPowers[Below(8)]) * (OneIn(4) ? 1e5 : 1.0);
      const double value = (static_cast<double>(random_()) / 4294967296.0 - 0.5) * 2 * scale;
      std::snprintf(buffer, sizeof buffer, "%f", OneIn(20) ? -0.0 : value);
      return buffer;
    }
  }
}

std::string NastyFiles::RegularLine(int values) {
  const bool exported = OneIn(2);
  std::string line;
  for (int v = 0; v < values; ++v) {
    line += RegularValue();
    line += exported ? "\t" : std::string(1, Pick("  \t,;"));
  }
  return line;
}

// A regular line with one thing wrong or unusual about it.
std::string NastyFiles::AlmostRegular(std::string line) {
  if (line.empty())
    return line;
  const std::size_t at = Below(static_cast<std::uint32_t>(line.size()));
  switch (Below(8)) {
    case 0:
      line.insert(at, 1, Pick(".+-"));
      break;
    case 1:
      line.insert(at, 1, Pick(" \t"));
      break;
    case 2:
      line.erase(at, 1);
      break;
    case 3:
      line[at] = Pick("eEwx.");
      break;
    case 4:  // toward and past the 64 bytes the fast parsers look at
      line += std::string(Below(50), OneIn(2) ? ' ' : '7') + "1 2\t";
      break;
    case 5:
      line.insert(0, std::string(Below(20), '0'));
      break;
    case 6:
      line.insert(at, "\r");
      break;
    default:
      line.erase(line.find_last_not_of("\t ,;") + 1);  // no separator after the last value
      break;
  }
  return line;
}

std::string NastyFiles::RegularFile() {
  const int values = OneIn(2) ? 2 : 3;
  std::string file = "\"Regular\"" + LineEnd();
  if (OneIn(2))
    file += "\"X\"\n\"Y\"\n" + std::string(values == 3 ? "\"Z\"\n" : "");
  const std::uint32_t lines = Below(200);
  for (std::uint32_t i = 0; i < lines; ++i) {
    switch (Below(20)) {
      case 0:
        file += AlmostRegular(RegularLine(values)) + LineEnd();
        break;
      case 1:
        file += RegularLine(values == 2 ? 3 : 2) + LineEnd();
        break;
      case 2:
        file += OneIn(2) ? LineEnd() : JunkLine();
        break;
      default:
        file += RegularLine(values) + (OneIn(4) ? "\r\n" : "\n");
        break;
    }
  }
  if (OneIn(10) && !file.empty())
    file.insert(Below(static_cast<std::uint32_t>(file.size())), 1, '\0');
  if (OneIn(20) && !file.empty())
    file.insert(Below(static_cast<std::uint32_t>(file.size())), 1, '\x1a');
  return file;
}
