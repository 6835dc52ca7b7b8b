// A Ctrl-Z (byte 26) ends the file for reading wherever it stands, as in a
// text-mode stream: in a title, in a number, after a CR, at the very start,
// far into the file and exactly at the end of the reader's block. Each
// case says what the whole read gives, with the reader's own blocks and
// with small ones, so a Ctrl-Z honoured in one block but not the next, or
// in one pass but not the other, shows without a display or a lucky random
// file.
#include "vxformat_testing/tuned_read.h"
#include "read_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// `lines` data lines "k k.5", the first at k = 0.
std::string DataLines(int lines) {
  std::string text;
  for (int k = 0; k < lines; ++k)
    text += std::to_string(k) + " " + std::to_string(k) + ".5\n";
  return text;
}

Rows DataRows(int lines) {
  Rows rows;
  for (int k = 0; k < lines; ++k)
    rows.push_back({static_cast<double>(k), k + 0.5});
  return rows;
}

struct CtrlZCase {
  const char* what;
  std::string bytes;
  int scanResult;
  std::string mainTitle;
  std::string xTitle;
  Rows rows;
};

const std::string kZ = "\x1a";

std::vector<CtrlZCase> Cases() {
  // The reader's block is 256 KB: lines of "k k.5\n" pass it near line
  // 22000. The Ctrl-Z goes after line 30000, in the second block, and then
  // on the first byte after the first block, which ends with the file's
  // one data line after lines of padding that no pass reads.
  const std::string far = "\"Far\"\n" + DataLines(30000);
  std::string atBlockEnd = "\"Edge\"\n\"X\"\n";
  const std::size_t padded = vxformat::internal::kDefaultBlockBytes - 4;
  while (padded - atBlockEnd.size() > 99)
    atBlockEnd += "#" + std::string(97, ' ') + "\n";
  atBlockEnd += std::string(padded - atBlockEnd.size() - 1, '#') + "\n1 2\n";
  return {
      {"the first byte", kZ + "\"Run\"\n1 2\n", 1, kUnwritten, kUnwritten, {}},
      {"inside the first line", "\"Ru" + kZ + "n\"\n1 2\n", 0, kUnwritten, kUnwritten, {}},
      {"after the first line's closing quote",
       "\"Run\"" + kZ + "\n1 2\n",
       1,
       "Run",
       kUnwritten,
       {}},
      // A quoted title that lost its closing quote keeps its line feed.
      {"inside a title", "\"Run\"\n\"Ti" + kZ + "me\"\n1 2\n", 1, "Run", "Ti\n", {}},
      {"at the start of a data line",
       "\"Run\"\n1 2\n" + kZ + "3 4\n",
       1,
       "Run",
       "Untitled (X)",
       {{1, 2}}},
      {"inside a number",
       "\"Run\"\n1 2\n3 4" + kZ + "5\n6 7\n",
       1,
       "Run",
       "Untitled (X)",
       {{1, 2}, {3, 4}}},
      {"inside the first value",
       "\"Run\"\n1 2\n12" + kZ + "34 5\n",
       1,
       "Run",
       "Untitled (X)",
       {{1, 2}, {12, 0}}},
      {"after a CR", "\"Run\"\r\n1 2\r" + kZ + "\n3 4\r\n", 1, "Run", "Untitled (X)", {{1, 2}}},
      {"the second of two",
       "\"Run\"\n1 2\n" + kZ + "3 4\n" + kZ + "5 6\n",
       1,
       "Run",
       "Untitled (X)",
       {{1, 2}}},
      {"after the last line feed",
       "\"Run\"\n1 2\n3 4\n" + kZ,
       1,
       "Run",
       "Untitled (X)",
       {{1, 2}, {3, 4}}},
      {"in the second block", far + kZ + DataLines(50), 1, "Far", "Untitled (X)", DataRows(30000)},
      {"on the first byte of the second block",
       atBlockEnd + kZ + "3 4\n",
       1,
       "Edge",
       "X",
       {{1, 2}}},
  };
}

TEST(CtrlZ, EndsTheFileWhereverItStands) {
  for (const CtrlZCase& c : Cases()) {
    for (std::size_t block : {std::size_t{0}, std::size_t{211}, std::size_t{4096}}) {
      SCOPED_TRACE(std::string(c.what) + (block ? ", blocks of " + std::to_string(block) : ""));
      vxformat_testing::ReadSettings tuning;
      if (block != 0)
        tuning.blockBytes = block;
      const ImportRead read = ReadAsImport(c.bytes, tuning);
      ASSERT_EQ(read.scanResult, c.scanResult);
      if (c.scanResult != 1)
        continue;
      EXPECT_EQ(read.info.mainTitle, c.mainTitle);
      EXPECT_EQ(read.info.xTitle, c.xTitle);
      EXPECT_EQ(read.info.dataLineCount, static_cast<int>(c.rows.size()));
      EXPECT_EQ(read.stored, c.rows.size());
      EXPECT_EQ(StoredRows(read), c.rows);
    }
  }
}

}  // namespace
