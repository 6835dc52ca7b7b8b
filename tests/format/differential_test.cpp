// The fast reader against the plain reference reader on seeded random
// files, lines and tokens: every HeaderInfo field and every stored value
// must agree to the bit.
#include "vxformat/datafile.h"
#include "escape.h"
#include "nasty_files.h"
#include "number.h"
#include "read_comparison.h"
#include "read_checks.h"
#include "reference_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vxformat::IsThreeValueLine;
using vxformat::ParseThreeValues;
using vxformat::ParseTwoValues;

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

TEST(Differential, FilesReadAlike) {
  NastyFiles files(20240611);
  int withData = 0;
  for (int i = 0; i < kFiles; ++i) {
    const std::string bytes = files.File();
    // Small blocks for a third of the files, so that boundaries fall inside
    // CR LF pairs, numbers and pieces.
    vxformat_testing::ReadSettings tuning;
    if (i % 3 == 0)
      tuning.blockBytes = 202 + static_cast<std::size_t>(i % 311);
    const ImportRead fast = ReadAsImport(bytes, tuning);
    const ImportRead plain = ReadWithReference(bytes);
    const std::string differences = ReadDifferences(fast, plain);
    ASSERT_EQ(differences, "") << "file " << i << ", block " << tuning.blockBytes << ": "
                               << EscapeString(bytes);
    withData += fast.info.dataLineCount > 0;
  }
  // The generator must keep producing files that reach the data pass.
  EXPECT_GT(withData, kFiles / 4);
}

// The fast parsers on the lines they are made for and on lines that almost
// fit: each parser this machine has, alone, reads what the reference reads.
TEST(Differential, RegularFilesReadAlikeByEveryParser) {
  const std::vector<vxformat::internal::LineParser> parsers = LineParsersOfThisMachine();
#if defined(__i386__) || defined(__x86_64__)
  ASSERT_GE(parsers.size(), 2u) << "no vector parser on this x86 machine";
#endif
  NastyFiles files(4711);
  for (int i = 0; i < kFiles / 4; ++i) {
    const std::string bytes = files.RegularFile();
    const ImportRead plain = ReadWithReference(bytes);
    for (vxformat::internal::LineParser parser : parsers) {
      vxformat_testing::ReadSettings tuning;
      tuning.lineParser = parser;
      if (i % 3 == 0)
        tuning.blockBytes = 202 + static_cast<std::size_t>(i % 311);
      const std::string differences = ReadDifferences(ReadAsImport(bytes, tuning), plain);
      ASSERT_EQ(differences, "") << LineParserName(parser) << ", file " << i << ", block "
                                 << tuning.blockBytes << ": " << EscapeString(bytes);
    }
  }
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
      ASSERT_TRUE(SameBits(fast[v], plain[v])) << EscapeString(line) << " value " << v;
  }
}

TEST(Differential, TokensConvertAlike) {
  NastyFiles tokens(99);
  for (int i = 0; i < kLines; ++i) {
    const std::string token = (i % 5 == 0 ? " \t" : "") + tokens.Number() + "\t";
    const double fast = vxformat::internal::ConvertToken(token.data(), token.data() + token.size());
    ASSERT_TRUE(SameBits(fast, reference::ConvertToken(token))) << EscapeString(token);
  }
}

}  // namespace
