// check of a file read in parts, each part's pieces looked at on a thread
// of its own, against the same check of the file read piece by piece: the
// same findings in the same order, with the same lines and rows, and the
// same summary; and the read piece by piece whenever the parts' bytes are
// not the ones the passes read.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "import_check.h"
#include "read_fixture.h"
#include "vxcheck/check.h"

namespace {

std::string Replaced(std::string bytes, const std::string& what, const std::string& with) {
  const std::size_t at = bytes.find(what);
  EXPECT_NE(at, std::string::npos) << what;
  return at == std::string::npos ? bytes : bytes.replace(at, what.size(), with);
}

std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int k = 0; k < times; ++k)
    repeated += text;
  return repeated;
}

struct Checked {
  std::string text;          // the report as vxtxt check prints it, text then JSON
  std::string lineFindings;  // the text of the findings about lines
  int partsRead = 0;
};

// The first line where two reports differ, each as it stands there; empty
// when they are the same.
std::string FirstDifference(const std::string& got, const std::string& expected) {
  std::size_t at = 0;
  while (at < got.size() && at < expected.size() && got[at] == expected[at])
    ++at;
  if (at == got.size() && at == expected.size())
    return "";
  const std::size_t start = got.rfind('\n', at == 0 ? 0 : at - 1);
  const std::size_t from = start == std::string::npos ? 0 : start + 1;
  const auto lineAt = [from](const std::string& text) {
    return text.substr(from, text.find('\n', from) - from);
  };
  return "got:      " + lineAt(got) + "\nexpected: " + lineAt(expected);
}

// The check of `bytes` in `parts` parts (0: piece by piece, as a file
// without a name is read); `between` runs after the data pass.
Checked CheckInParts(const std::string& bytes, int parts,
                     const std::function<void(const std::filesystem::path&)>& between = {}) {
  const std::filesystem::path path = NewScratchPath("check-parts", ".dat");
  EXPECT_TRUE(WriteBytes(path, bytes));
  const std::string name = path.string();
  std::FILE* file = std::fopen(name.c_str(), "rb");
  Checked checked;
  vxcheck::Report report;
  {
    vxcheck::ImportCheck check(report);
    vxformat_testing::ReadSettings settings;
    settings.observer = &check;
    // Small blocks cross many block edges, in every part.
    settings.blockBytes = 4096;
    settings.path = parts > 0 ? name.c_str() : nullptr;
    settings.parts = parts;
    settings.partsRead = &checked.partsRead;
    if (between)
      settings.betweenPasses = [&](std::FILE*) { between(path); };
    vxformat::HeaderInfo info{};
    vxformat::ColumnArrays columns;
    const vxformat::ReadResult result =
        vxformat_testing::ReadDataFile(file, kUnwritten, info, columns, settings);
    check.Finish(name.c_str(), result, info, kUnwritten);
  }
  std::fclose(file);
  std::filesystem::remove(path);
  checked.text = vxcheck::ReportText(report) + vxcheck::ReportJson(report);
  for (const vxcheck::Finding& finding : report.findings) {
    if (finding.line > 0)
      checked.lineFindings += vxcheck::TextLine(finding);
  }
  return checked;
}

// Lines of a data file, every `oddEvery`-th one of a kind that check tells
// something about, picked in turn from a list of them.
std::string DataFile(int rows, int oddEvery, const std::string& start = "\"T\"\n\"x\"\n\"y\"\n",
                     const std::string& end = "") {
  // Its length is not strlen's.
  static const char kZeroByteLine[] = "1\t2\0hidden\n";
  static const char* const kOddLines[] = {
      "1.5e3\t2\n", "1,5\t2\n", "text 3\n", " 4\t5\n", "\n", "1\t2\t3\t4\n", "7\n", kZeroByteLine,
      "1\r2\n", "BLANK\t3\n", "\"1\"\t2\n", "1\t\t2\n", "1.2.3\t4\n", "0.1\t0.30000000000000004\n",
      "-0\t1\n", "1\tw2\n", "1 2\r\r\n", "\"quoted text\"\n",
      // Longer than a line may be: read as pieces.
      "12345678901234567890123456789012345678901234567890"
      "12345678901234567890123456789012345678901234567890123\t1\n"};
  constexpr int kOddCount = sizeof kOddLines / sizeof kOddLines[0];
  std::string bytes = start;
  std::uint32_t seed = 12345;
  int odd = 0;
  for (int row = 0; row < rows; ++row) {
    seed = seed * 1103515245u + 12345u;
    if (oddEvery > 0 && row % oddEvery == oddEvery - 1) {
      const char* line = kOddLines[odd++ % kOddCount];
      bytes += line == kZeroByteLine ? std::string(line, sizeof kZeroByteLine - 1) : line;
      continue;
    }
    bytes += std::to_string(row) + "." + std::to_string(seed % 1000) + "\t" +
             std::to_string(static_cast<int>(seed >> 20) - 2048) + ".25\r\n";
    // Now and then a line longer than a line may be, cut into pieces.
    if (row % 997 == 500)
      bytes += std::string(150, '9') + "\t1\n";
  }
  return bytes + end;
}

TEST(CheckInParts, TellsWhatThePieceByPieceCheckTells) {
  const std::string kManyOddLines(DataFile(20000, 1));
  const struct {
    const char* what;
    std::string bytes;
    bool cut = true;  // the scan finds the parts' split points
  } cases[] = {
      {"every line as written", DataFile(6000, 0)},
      {"an odd line now and then", DataFile(6000, 7)},
      // More findings than the parts may hold: the rest told later.
      {"every line odd", kManyOddLines},
      // Each line three pieces, each with a finding: a part that holds all
      // it may stops at a line's start, not within one.
      {"every line three pieces",
       DataFile(0, 0,
                "\"T\"\n\"x\"\n\"y\"\n1 2\n" + Repeated(std::string(249, '7') + "\n", 12000))},
      {"three values a line", DataFile(6000, 11, "\"T\"\n\"x\"\n\"y\"\n\"z\"\n1\t2\t3\n")},
      {"a Ctrl-Z near the end", DataFile(6000, 13, "\"T\"\n\"x\"\n\"y\"\n",
                                         "\x1a"
                                         "9 9\n")},
      {"no final line feed", DataFile(6000, 13, "\"T\"\n\"x\"\n\"y\"\n", "1 2")},
      {"the first data line late, after text",
       DataFile(6000, 5, "\"T\"\n\"x\"\nno title\n\nsome text\n1e5 2 3\n")},
      // The points follow the first data line.
      {"no data line", "\"T\"\n\"x\"\n" + std::string(30000, '\n'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Checked oneByOne = CheckInParts(c.bytes, 0);
    ASSERT_EQ(oneByOne.partsRead, 1);
    for (int parts : {1, 2, 3, 5}) {
      SCOPED_TRACE(testing::Message() << parts << " parts");
      const Checked inParts = CheckInParts(c.bytes, parts);
      EXPECT_EQ(inParts.partsRead, c.cut ? parts : 1);
      ASSERT_EQ(FirstDifference(inParts.text, oneByOne.text), "");
    }
  }
}

// A file that changes after the data pass: the look at the parts finds
// lines that do not make the rows stored, and the check reads the file
// again piece by piece, telling that it changed. The change comes between
// the first part's read and its walk, and lies in that part.
TEST(CheckInParts, TellsAFileThatChangedAfterTheDataPass) {
  const std::string before = DataFile(6000, 9);
  const std::string firstRows = before.substr(0, before.find("\n300."));
  const std::string rest = before.substr(firstRows.size());
  const struct {
    const char* what;
    std::string after;
  } cases[] = {
      {"a value rewritten, as long as before", Replaced(before, "\n300.", "\n301.")},
      {"a row more", firstRows + "\n1 2" + rest},
      {"a row taken out", firstRows + rest.substr(rest.find('\n', 1))},
      {"a title rewritten", Replaced(before, "\"x\"", "\"u\"")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.after, before);
    const Checked checked = CheckInParts(
        before, 3, [&](const std::filesystem::path& path) { WriteBytes(path, c.after); });
    EXPECT_EQ(checked.partsRead, 1) << "read piece by piece after the parts";
    EXPECT_NE(checked.text.find("file-changed"), std::string::npos);
    // What it tells of the lines is what it tells of the file as it stands.
    EXPECT_EQ(FirstDifference(checked.lineFindings, CheckInParts(c.after, 3).lineFindings), "");
  }
}

}  // namespace
