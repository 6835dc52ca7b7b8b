// The scan's count and the data pass of a large file in parts, each on a
// thread of its own: with the size of a part lowered, small files split
// into two to 32 parts, and every one reads to the bit as the passes in one
// piece read it. The parts a read chooses follow the processors the process
// may use.
#include "vxformat_testing/tuned_read.h"
#include "escape.h"
#include "read_checks.h"
#include "read_comparison.h"
#include "processors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#elif defined(__linux__)
#include <sched.h>
#endif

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

// The scan alone of the bytes, stored under a name, as the read of them in
// `parts` counts; 0 when not in the format.
std::int64_t ScanCount(const std::string& bytes, int parts) {
  const std::filesystem::path path = NewScratchPath("scan", ".dat");
  EXPECT_TRUE(WriteBytes(path, bytes));
  std::FILE* file = std::fopen(path.string().c_str(), "rb");
  EXPECT_NE(file, nullptr);
  if (file == nullptr)
    return -1;
  const std::string name = path.string();
  vxformat_testing::ReadSettings tuning;
  tuning.blockBytes = 1024;
  tuning.path = name.c_str();
  tuning.parts = parts;
  vxformat::HeaderInfo info{};
  const int inFormat = vxformat_testing::ScanHeader(file, info, tuning);
  std::fclose(file);
  std::filesystem::remove(path);
  return inFormat == 1 ? info.dataLineCount : 0;
}

// However the lines fall, a Ctrl-Z within the file among them.
TEST(ReadInParts, TheCountInStretchesIsTheCountInOne) {
  for (const NamedFile& file : FilesToSplit()) {
    const std::int64_t inOne = ScanCount(file.bytes, 1);
    for (int parts : {2, 3, 5, 32})
      EXPECT_EQ(ScanCount(file.bytes, parts), inOne) << file.name << " in " << parts << " parts";
  }
}

TEST(ReadInParts, EveryFileReadsAsInOnePiece) {
  for (const NamedFile& file : FilesToSplit()) {
    for (int parts : {2, 3, 4, 9, 32}) {
      SCOPED_TRACE(file.name + " in " + std::to_string(parts) + " parts");
      vxformat_testing::ReadSettings tuning;
      tuning.blockBytes = 1024;
      tuning.parts = 1;
      const ImportRead whole = ReadAsImport(file.bytes, tuning);
      int partsRead = 0;
      int stretchesCounted = 0;
      tuning.parts = parts;
      tuning.partsRead = &partsRead;
      tuning.stretchesCounted = &stretchesCounted;
      const ImportRead inParts = ReadAsImport(file.bytes, tuning);
      EXPECT_EQ(ReadDifferences(inParts, whole), "") << EscapeString(file.bytes.substr(0, 400));
      if (file.splits) {
        EXPECT_EQ(partsRead, parts);
        EXPECT_EQ(stretchesCounted, parts);
      } else if (whole.outcome == ReadOutcome::kRead) {
        EXPECT_GE(partsRead, 1);
      }
    }
  }
}

// Lines of every kind that meets a stretch's edge: LF, CR LF, a lone CR,
// lines longer than a piece (whose later pieces count when they start with
// a digit), a CR LF that ends the longest piece, a LF right after it, a
// zero byte, text, an empty line.
std::string LinesOfEveryEdge() {
  return std::string("1.5 2.5\n3.5\t4.5\r\n5 6\r7\n9 ") + std::string(147, '7') + "\n" +
         std::string(99, '3') + "\r\n" + std::string(100, '4') + "\n" +
         "text line\n1 \0 2\n\n-8e-1 0.5\n";
}

// What a read of the bytes in `parts` parts made, against the read in one
// piece: how its rows differ ("" when in nothing) and how many stretches
// the scan counted in.
struct StretchRead {
  std::string differences;
  int stretchesCounted;
  bool operator==(const StretchRead& other) const {
    return differences == other.differences && stretchesCounted == other.stretchesCounted;
  }
};

std::ostream& operator<<(std::ostream& out, const StretchRead& read) {
  return out << "differences \"" << read.differences << "\", " << read.stretchesCounted
             << " stretches";
}

StretchRead InStretchesAgainstOnePiece(const std::string& bytes, int parts,
                                       std::size_t blockBytes) {
  vxformat_testing::ReadSettings tuning;
  tuning.blockBytes = blockBytes;
  tuning.parts = 1;
  const ImportRead whole = ReadAsImport(bytes, tuning);
  StretchRead read{"", 0};
  tuning.parts = parts;
  tuning.stretchesCounted = &read.stretchesCounted;
  read.differences = ReadDifferences(ReadAsImport(bytes, tuning), whole);
  return read;
}

// A line of text before the data, longer each time, moves the lines under
// the points where the file is cut, so that over the sweep every byte of
// the lines meets the edge of a stretch and of a part.
TEST(ReadInParts, EveryByteOfALineMayEndAStretch) {
  const std::string lines = LinesOfEveryEdge();
  std::string body;
  for (int i = 0; i < 6; ++i)
    body += lines;
  body += "1 2";  // no final LF
  for (std::size_t shift = 0; shift < 2 * lines.size(); ++shift) {
    const std::string bytes = "\"Edges\"\n\"X\"\n\"Y\"\n" + std::string(shift, 'T') + "\n" + body;
    for (int parts : {2, 3}) {
      SCOPED_TRACE("text of " + std::to_string(shift) + " bytes before, " + std::to_string(parts) +
                   " parts");
      ASSERT_EQ(InStretchesAgainstOnePiece(bytes, parts, 256), (StretchRead{"", parts}));
    }
  }
}

// Lines of kilobytes, so that the cuts fall inside lines whose line feed
// lies beyond the first bytes sought after a cut, though within the search.
TEST(ReadInParts, ALineOfKilobytesAtACutStillEndsAStretch) {
  std::string bytes = "\"Kilobytes\"\n\"X\"\n\"Y\"\n";
  for (int i = 0; i < 24; ++i)
    bytes += std::to_string(i) + " 1 " + std::string(40000, static_cast<char>('0' + i % 10)) + "\n";
  for (int parts : {2, 3, 5}) {
    SCOPED_TRACE(std::to_string(parts) + " parts");
    EXPECT_EQ(InStretchesAgainstOnePiece(bytes, parts, vxformat_testing::ReadSettings().blockBytes),
              (StretchRead{"", parts}));
  }
}

TEST(ReadInParts, ThreadsFollowTheProcessorsTheProcessMayUse) {
  const unsigned machine = std::thread::hardware_concurrency();
  EXPECT_GE(vxformat::internal::UsableProcessors(), 1u);
  EXPECT_LE(vxformat::internal::UsableProcessors(), machine > 0 ? machine : 1u);
#if defined(__linux__)
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  if (CPU_COUNT(&before) < 2)
    GTEST_SKIP() << "the process may use one processor already";
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &before)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const unsigned pinned = vxformat::internal::UsableProcessors();
  ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(pinned, 1u) << "with " << machine << " processors in the machine";
#elif defined(_WIN32)
  DWORD_PTR before = 0;
  DWORD_PTR system = 0;
  ASSERT_NE(GetProcessAffinityMask(GetCurrentProcess(), &before, &system), 0);
  if ((before & (before - 1)) == 0)
    GTEST_SKIP() << "the process may use one processor already";
  ASSERT_NE(SetProcessAffinityMask(GetCurrentProcess(), before & (~before + 1)), 0);
  const unsigned pinned = vxformat::internal::UsableProcessors();
  ASSERT_NE(SetProcessAffinityMask(GetCurrentProcess(), before), 0);
  EXPECT_EQ(pinned, 1u) << "with " << machine << " processors in the machine";
#endif
}

}  // namespace
