// The data file writer: "%f" byte for byte, and the lines of an export.
#include "vxformat/writer.h"

#include "read_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

using vxformat::DataFileWriter;
using vxformat::FormatFixed;
using vxformat::kMaxFixedChars;

namespace {

std::string Fixed(double value) {
  char text[kMaxFixedChars + 1];
  return std::string(text, FormatFixed(value, text));
}

std::string Printf(double value) {
  char text[kMaxFixedChars + 1];
  const int length = std::snprintf(text, sizeof text, "%f", value);
  return std::string(text, static_cast<std::size_t>(length));
}

TEST(FormatFixed, IsPrintfAtTheEdgesOfRoundingAndRange) {
  const double cases[] = {0.0, -0.0, 2.5, -3.0, 0.125, 123456789.123456789,
                          // Exact halves at the seventh decimal round to even.
                          0.0078125, 0.0234375, 0.0390625, -0.0078125, 12345.0078125,
                          // Round up into a new digit.
                          0.9999999, 9.9999996, 999999.9999999, -99.99999951,
                          // Below the last decimal, with and without a sign.
                          0.0000005, 4.9e-7, -2.5e-7, 5e-324, -5e-324, DBL_MIN,
                          2.2250738585072009e-308,
                          // Every integer digit, never an exponent.
                          1e15, 1e16, 1e22, 1e23, 9007199254740993.0, 1e300, DBL_MAX, -DBL_MAX};
  for (double value : cases)
    EXPECT_EQ(Fixed(value), Printf(value)) << "for the double " << value;
}

TEST(FormatFixed, IsPrintfForRandomDoubles) {
  std::mt19937_64 random(20261224);
  std::uniform_real_distribution<double> decimal(-1e7, 1e7);
  for (int i = 0; i < 20000; ++i) {
    // Random bit patterns cover every exponent; decimals of the kind
    // worksheets hold cover the common one.
    std::uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value))
      continue;
    ASSERT_EQ(Fixed(value), Printf(value)) << "for the bits " << std::hex << bits;
    const double common = std::round(decimal(random) * 1e6) / 1e6;
    ASSERT_EQ(Fixed(common), Printf(common)) << "for the double " << common;
  }
}

// Most values take an integer path of their own, from 2^-17 to 2^31: its
// edges, and halves of the last decimal all over it, which only an exact
// conversion rounds to even.
TEST(FormatFixed, IsPrintfOnHalvesAndAtTheEdgesOfItsIntegerPath) {
  std::vector<double> values;
  for (double edge : {std::ldexp(1.0, -17), std::ldexp(1.0, 31), 1e-6, 5e-7, 1.5e-6}) {
    for (double sign : {1.0, -1.0}) {
      const double at = sign * edge;
      values.push_back(at);
      values.push_back(std::nextafter(at, 0.0));
      values.push_back(std::nextafter(at, 2 * at));
    }
  }
  // Round up into a new integer digit at the top of the path.
  values.push_back(std::nextafter(std::ldexp(1.0, 31), 0.0));
  values.push_back(2147483647.9999995);
  values.push_back(999999999.9999996);
  std::mt19937_64 random(20261225);
  for (int i = 0; i < 20000; ++i) {
    // An odd number of 128ths is a half of the seventh decimal.
    const std::uint64_t odd = (random() >> (26 + random() % 26)) | 1;
    values.push_back((i % 2 ? -1.0 : 1.0) * static_cast<double>(odd) / 128.0);
    // Any magnitude from below the path to above it.
    std::uniform_real_distribution<double> exponent(-20.0, 34.0);
    values.push_back(std::exp2(exponent(random)));
  }
  for (double value : values)
    ASSERT_EQ(Fixed(value), Printf(value)) << "for the double " << std::hexfloat << value;
}

TEST(FormatFixed, SpellsInfinitiesAndNotANumberAsTheExportAlwaysHas) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(Fixed(inf), "inf");
  EXPECT_EQ(Fixed(-inf), "-inf");
  EXPECT_EQ(Fixed(nan), "nan");
  EXPECT_EQ(Fixed(std::copysign(nan, -1.0)), "-nan");
}

// What a writer put into a scratch file, byte for byte.
std::string Written(const ScratchFile& scratch) {
  std::FILE* file = scratch.get();
  std::fflush(file);
  std::string bytes;
  std::rewind(file);
  char block[4096];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0)
    bytes.append(block, got);
  return bytes;
}

TEST(DataFileWriter, WritesTheExportsLinesWithCrLf) {
  ScratchFile scratch;
  DataFileWriter writer(scratch.get());
  writer.MainTitleLine("Run 4");
  writer.ColumnTitleLine("Time", 0);
  writer.ColumnTitleLine("", 1);
  writer.NumberField(1);
  writer.NumberField(2.5);
  writer.EndLine();
  writer.NumberField(2);
  writer.NumberField(-3);
  writer.EndLine();
  writer.EndLine();
  ASSERT_TRUE(writer.Flush());
  EXPECT_EQ(Written(scratch),
            "\"Run 4\"\r\n\"Time\"\r\n\"Untitled (Y)\"\r\n"
            "1.000000\t2.500000\t\r\n2.000000\t-3.000000\t\r\n\r\n");
}

TEST(DataFileWriter, NamesUntitledColumnsByTheirOwnIndex) {
  const struct {
    int column;
    std::string name;
  } cases[] = {
      {0, "X"},  {2, "Z"}, {3, "["}, {5, "]"}, {9, "a"}, {-1, "W"}, {168, std::string(1, '\0')},
      {256, "X"}};
  for (const auto& c : cases) {
    ScratchFile scratch;
    DataFileWriter writer(scratch.get());
    writer.ColumnTitleLine("", c.column);
    ASSERT_TRUE(writer.Flush());
    EXPECT_EQ(Written(scratch), "\"Untitled (" + c.name + ")\"\r\n") << "column " << c.column;
  }
  ScratchFile scratch;
  DataFileWriter writer(scratch.get());
  writer.MainTitleLine("");
  ASSERT_TRUE(writer.Flush());
  EXPECT_EQ(Written(scratch), "\"Untitled (MAIN)\"\r\n");
}

// Texts are written as they come: a line break inside one gets the CR of
// every line end, and a quote stays a quote.
TEST(DataFileWriter, WritesTextsAsTheyCome) {
  ScratchFile scratch;
  DataFileWriter writer(scratch.get());
  writer.MainTitleLine("two\nlines \"quoted\"");
  writer.TextField("a\tb");
  writer.TextField("");
  writer.EndLine();
  ASSERT_TRUE(writer.Flush());
  EXPECT_EQ(Written(scratch), "\"two\r\nlines \"quoted\"\"\r\na\tb\t\t\r\n");
}

// Far more than one block, with fields that straddle the block ends.
TEST(DataFileWriter, WritesLongFilesWhole) {
  ScratchFile scratch;
  DataFileWriter writer(scratch.get());
  std::string expected;
  for (int row = 0; row < 20000; ++row) {
    const double value = row * 1.25e3 - 7.0 / (row + 1);
    writer.NumberField(value);
    writer.TextField("MISSING");
    writer.EndLine();
    expected += Printf(value) + "\tMISSING\t\r\n";
  }
  ASSERT_TRUE(writer.Flush());
  EXPECT_EQ(Written(scratch), expected);
}

// A whole export of a million rows, of the values worksheets hold and of
// the hard ones, against the same lines written by printf.
TEST(DataFileWriter, AMillionRowsArePrintfByteForByte) {
  const double hard[] = {0.0,          -0.0,   0.0078125, -0.0234375,  5e-324,
                         -DBL_MIN,     1e300,  -DBL_MAX,  0.9999995,   999999.9999999,
                         -99.99999951, 4.9e-7, 1e23,      2147483648.0};
  std::mt19937_64 random(20261226);
  std::uniform_real_distribution<double> wide(-1e5, 1e5);
  ScratchFile scratch;
  DataFileWriter writer(scratch.get());
  std::string expected;
  char line[2 * kMaxFixedChars + 8];
  for (int row = 0; row < 1000000; ++row) {
    const double x = row * 0.001;
    const double y = row % 97 == 0 ? hard[row / 97 % (sizeof hard / sizeof hard[0])] : wide(random);
    writer.NumberField(x);
    writer.NumberField(y);
    writer.EndLine();
    expected.append(
        line, static_cast<std::size_t>(std::snprintf(line, sizeof line, "%f\t%f\t\r\n", x, y)));
  }
  ASSERT_TRUE(writer.Flush());
  const std::string written = Written(scratch);
  ASSERT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected)
      << "the first difference at byte "
      << std::mismatch(written.begin(), written.end(), expected.begin()).first - written.begin();
}

TEST(DataFileWriter, ReportsAStreamThatCannotBeWritten) {
  // A stream open for reading only: every write to it fails.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("vxwriter-" + std::to_string(std::random_device{}()) + ".dat");
  std::fclose(std::fopen(path.string().c_str(), "wb"));
  std::FILE* readOnly = std::fopen(path.string().c_str(), "rb");
  ASSERT_NE(readOnly, nullptr) << path;
  DataFileWriter writer(readOnly);
  writer.MainTitleLine("Lost");
  EXPECT_FALSE(writer.Flush());
  std::fclose(readOnly);
  std::filesystem::remove(path);
}

}  // namespace
