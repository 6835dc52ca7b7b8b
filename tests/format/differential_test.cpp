// The fast reader against the plain reference reader on seeded random
// files, lines and tokens: every HeaderInfo field and every stored value
// must agree to the bit.
#include "datafile.h"
#include "escape.h"
#include "nasty_files.h"
#include "number.h"
#include "read_fixture.h"
#include "reference_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Under wine every temporary file costs far more; fewer files still cover
// the cross-built reader.
#ifdef _WIN32
constexpr int kFiles = 3000;
constexpr int kLines = 40000;
#else
constexpr int kFiles = 20000;
constexpr int kLines = 300000;
#endif

std::uint64_t Bits(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Bits(a[i]) != Bits(b[i]))
      return false;
  }
  return true;
}

ImportRead ReadWithReference(const std::string& bytes) {
  ImportRead read;
  std::strcpy(read.info.mainTitle, kUnwritten);
  std::strcpy(read.info.xTitle, kUnwritten);
  std::strcpy(read.info.yTitle, kUnwritten);
  std::strcpy(read.info.zTitle, kUnwritten);
  read.scanResult = reference::ScanHeader(bytes, read.info);
  if (read.scanResult == 1) {
    const std::size_t rows = static_cast<std::size_t>(read.info.dataLineCount);
    read.x.assign(rows, 0.0);
    read.y.assign(rows, 0.0);
    if (read.info.hasZ)
      read.z.assign(rows, 0.0);
    read.stored = reference::ReadDataLines(bytes, read.x.data(), read.y.data(), read.z.data(),
                                           read.info.hasZ, rows);
  }
  return read;
}

// Empty when the two reads agree, else what differs.
std::string Differences(const ImportRead& fast, const ImportRead& plain) {
  std::string differences;
  auto note = [&](bool same, const char* what) {
    if (!same)
      differences += std::string(" ") + what;
  };
  note(fast.scanResult == plain.scanResult, "scanResult");
  if (fast.scanResult != 1 || plain.scanResult != 1)
    return differences;
  note(std::strcmp(fast.info.mainTitle, plain.info.mainTitle) == 0, "mainTitle");
  note(std::strcmp(fast.info.xTitle, plain.info.xTitle) == 0, "xTitle");
  note(std::strcmp(fast.info.yTitle, plain.info.yTitle) == 0, "yTitle");
  note(std::strcmp(fast.info.zTitle, plain.info.zTitle) == 0, "zTitle");
  note(fast.info.dataLineCount == plain.info.dataLineCount, "dataLineCount");
  note(fast.info.valueCount == plain.info.valueCount, "valueCount");
  note(fast.info.hasZ == plain.info.hasZ, "hasZ");
  note(fast.info.dataLineCountOverflow == plain.info.dataLineCountOverflow, "overflow");
  note(fast.stored == plain.stored, "stored");
  note(SameBits(fast.x, plain.x), "x");
  note(SameBits(fast.y, plain.y), "y");
  note(SameBits(fast.z, plain.z), "z");
  return differences;
}

TEST(Differential, FilesReadAlike) {
  NastyFiles files(20240611);
  int withData = 0;
  for (int i = 0; i < kFiles; ++i) {
    const std::string bytes = files.File();
    // Small blocks for a third of the files, so that boundaries fall inside
    // CR LF pairs, numbers and pieces.
    vxformat_internal::ReaderTuning tuning;
    if (i % 3 == 0)
      tuning.blockBytes = 202 + static_cast<std::size_t>(i % 311);
    const ImportRead fast = ReadAsImport(bytes, tuning);
    const ImportRead plain = ReadWithReference(bytes);
    const std::string differences = Differences(fast, plain);
    ASSERT_EQ(differences, "") << "file " << i << ", block " << tuning.blockBytes << ": "
                               << EscapeString(bytes);
    withData += fast.info.dataLineCount > 0;
  }
  // The generator must keep producing files that reach the data pass.
  EXPECT_GT(withData, kFiles / 4);
}

TEST(Differential, LinesParseAlike) {
  NastyFiles lines(7);
  for (int i = 0; i < kLines; ++i) {
    const std::string line = lines.DataLine() + (i % 4 == 0 ? "" : "\n");
    ASSERT_EQ(IsThreeValueLine(line), reference::IsThreeValueLine(line)) << EscapeString(line);
    double fast[3] = {-1.0, -1.0, -1.0};
    double plain[3] = {-1.0, -1.0, -1.0};
    if (i % 2 == 0)
      ParseTwoValues(line, fast[0], fast[1]);
    else
      ParseThreeValues(line, fast[0], fast[1], fast[2]);
    reference::ParseValues(line, i % 2 == 0 ? 2 : 3, plain);
    for (int v = 0; v < 3; ++v)
      ASSERT_EQ(Bits(fast[v]), Bits(plain[v])) << EscapeString(line) << " value " << v;
  }
}

TEST(Differential, TokensConvertAlike) {
  NastyFiles tokens(99);
  for (int i = 0; i < kLines; ++i) {
    const std::string token = (i % 5 == 0 ? " \t" : "") + tokens.Number() + "\t";
    const double fast = vxformat_internal::ConvertToken(token.data(), token.data() + token.size());
    ASSERT_EQ(Bits(fast), Bits(reference::ConvertToken(token))) << EscapeString(token);
  }
}

}  // namespace
