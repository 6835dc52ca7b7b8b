// The data pass of a large file in parts, each on a thread of its own:
// with the size of a part lowered, small files split into two to four
// parts, and every one reads to the bit as the pass in one piece reads it.
#include "vxformat_testing/tuned_read.h"
#include "escape.h"
#include "read_checks.h"
#include "read_comparison.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using vxformat::ReadOutcome;

namespace {

// The files of the fuzzer's seed corpus and the examples.
std::vector<std::filesystem::path> CorpusFiles() {
#ifdef _WIN32
  const std::string root = std::string("Z:") + VX_SOURCE_DIR;
#else
  const std::string root = VX_SOURCE_DIR;
#endif
  std::vector<std::filesystem::path> files;
  for (const char* folder : {"fuzz/corpus", "examples"}) {
    for (const auto& entry : std::filesystem::directory_iterator(root + "/" + folder)) {
      if (entry.path().extension() == ".dat")
        files.push_back(entry.path());
    }
  }
  return files;
}

// What a generated file has among its many data lines.
enum Feature : unsigned {
  kCrLf = 1,          // CR LF on every seventh line
  kLongLines = 2,     // a line of 150 bytes every thirteenth
  kZeroBytes = 4,     // a zero byte in every seventeenth
  kTextLines = 8,     // a line of text every eleventh
  kCtrlZ = 16,        // a Ctrl-Z three quarters of the way
  kNoFinalLf = 32,    // the last line without its LF
  kThreeValues = 64,  // lines of three values
};

std::string ManyLines(int lines, unsigned features) {
  std::string bytes = "\"Many lines\"\n\"X\"\n\"Y\"\n";
  for (int i = 0; i < lines; ++i) {
    std::string line = std::to_string(i) + ".25 " + std::to_string(-3 * i);
    if (features & kThreeValues)
      line += "," + std::to_string(i % 97) + "e-3";
    if ((features & kTextLines) && i % 11 == 5)
      line = "text between the data " + std::to_string(i);
    if ((features & kLongLines) && i % 13 == 6)
      line += " " + std::string(150, '7');
    if ((features & kZeroBytes) && i % 17 == 8)
      line.insert(line.size() / 2, 1, '\0');
    if ((features & kCtrlZ) && i == lines * 3 / 4)
      line += '\x1a';
    bytes += line + ((features & kCrLf) && i % 7 == 3 ? "\r\n" : "\n");
  }
  if (features & kNoFinalLf)
    bytes.pop_back();
  return bytes;
}

struct NamedFile {
  std::string name;
  std::string bytes;
  bool splits;  // whether it must read in as many parts as asked
};

std::vector<NamedFile> FilesToSplit() {
  std::vector<NamedFile> files;
  for (const std::filesystem::path& path : CorpusFiles()) {
    std::string bytes;
    EXPECT_TRUE(ReadBytes(path, bytes)) << path;
    files.push_back({path.filename().string(), bytes, false});
  }
  const struct {
    const char* name;
    unsigned features;
    bool splits;
  } generated[] = {
      {"plain", 0, true},
      {"CR LF", kCrLf, true},
      {"long lines", kLongLines, true},
      {"zero bytes", kZeroBytes, true},
      {"text lines", kTextLines, true},
      {"three values", kThreeValues | kCrLf, true},
      {"no final LF", kNoFinalLf, true},
      // The scan stops at the mark: the parts all lie before it.
      {"Ctrl-Z", kCtrlZ, false},
      {"all of them", kCrLf | kLongLines | kZeroBytes | kTextLines | kNoFinalLf, true},
  };
  for (const auto& g : generated)
    files.push_back({g.name, ManyLines(3000, g.features), g.splits});
  return files;
}

TEST(ReadInParts, EveryFileReadsAsInOnePiece) {
  for (const NamedFile& file : FilesToSplit()) {
    for (int parts = 2; parts <= 4; ++parts) {
      SCOPED_TRACE(file.name + " in " + std::to_string(parts) + " parts");
      vxformat_testing::ReadSettings tuning;
      tuning.blockBytes = 1024;
      tuning.parts = 1;
      const ImportRead whole = ReadAsImport(file.bytes, tuning);
      int partsRead = 0;
      tuning.parts = parts;
      tuning.partsRead = &partsRead;
      const ImportRead inParts = ReadAsImport(file.bytes, tuning);
      EXPECT_EQ(ReadDifferences(inParts, whole), "") << EscapeString(file.bytes.substr(0, 400));
      if (file.splits) {
        EXPECT_EQ(partsRead, parts);
      } else if (whole.outcome == ReadOutcome::kRead) {
        EXPECT_GE(partsRead, 1);
      }
    }
  }
}

}  // namespace
