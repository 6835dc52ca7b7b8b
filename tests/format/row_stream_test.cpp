// The rows of a file a few at a time, as to-csv reads them: the titles, the
// counts and every value to the bit as the import's read of the whole file
// has them, whatever the number of rows each call asks for, wherever the
// calls end among the lines that the fast parsers take and the others.
#include "escape.h"
#include "nasty_files.h"
#include "read_comparison.h"
#include "read_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vxformat::ReadOutcome;

namespace {

// Calls of one row, of a few and of many, in an order that moves the end
// of a call to every place in a run of regular lines.
const std::vector<std::size_t> kChunkSeries[] = {{1}, {7, 1, 2, 64, 3, 1000}, {4096}};

void ExpectRowsAsImport(const std::string& bytes, const vxformat_testing::ReadSettings& tuning,
                        const std::string& name) {
  const ImportRead whole = ReadBytesAsImport(bytes, tuning);
  for (const std::vector<std::size_t>& chunks : kChunkSeries) {
    const ImportRead rows = ReadBytesAsRows(bytes, chunks, tuning);
    ASSERT_EQ(ReadDifferences(rows, whole), "")
        << name << ", calls of " << chunks[0]
        << " rows first: " << EscapeString(bytes.substr(0, 300));
    ASSERT_EQ(rows.stored, whole.stored) << name;
  }
}

TEST(RowStream, ReadsTheRowsOfTheImportRead) {
  NastyFiles files(20240611);
  NastyFiles regularFiles(4711);
  for (int i = 0; i < 400; ++i) {
    vxformat_testing::ReadSettings tuning;
    // Small blocks for half of them, so that block ends fall between calls.
    if (i % 2 == 0)
      tuning.blockBytes = 202 + static_cast<std::size_t>(i % 311);
    ExpectRowsAsImport(files.File(), tuning, "file " + std::to_string(i));
    ExpectRowsAsImport(regularFiles.RegularFile(), tuning, "regular file " + std::to_string(i));
  }
}

// A file large enough that its scan counts in stretches on threads, with
// text and long lines among the rows and a Ctrl-Z that ends it early.
TEST(RowStream, ReadsTheRowsOfAFileCountedInStretches) {
  std::string bytes = "\"Many\"\n\"X\"\n\"Y\"\n";
  for (int i = 0; i < 40000; ++i) {
    bytes += std::to_string(i) + ".125\t" + std::to_string(-7 * i) + "\t\r\n";
    if (i % 501 == 0)
      bytes += "text among the rows\n" + std::string(130, '5') + "\n";
  }
  const std::string endedEarly = bytes + "\x1a" + "1 2\n3 4\n";
  for (const std::string& file : {bytes, endedEarly}) {
    for (int parts : {1, 4}) {
      vxformat_testing::ReadSettings tuning;
      tuning.blockBytes = 4096;
      tuning.parts = parts;
      ExpectRowsAsImport(file, tuning, std::to_string(parts) + " stretches");
    }
  }
}

// Refused as the import's read refuses: not in the format, and a count
// beyond the limit (no row is read then).
TEST(RowStream, RefusesAsTheImportRead) {
  const std::vector<std::size_t> chunks = {3};
  EXPECT_EQ(ReadBytesAsRows("no quote\n1 2\n", chunks).outcome, ReadOutcome::kNotInFormat);
  vxformat_testing::ReadSettings tuning;
  tuning.maxDataLineCount = 3;
  const ImportRead over = ReadBytesAsRows("\"T\"\n1 2\n3 4\n5 6\n7 8\n", chunks, tuning);
  EXPECT_EQ(over.outcome, ReadOutcome::kTooManyDataLines);
  EXPECT_EQ(over.stored, 0u);
  EXPECT_EQ(ReadBytesAsImport("\"T\"\n1 2\n3 4\n5 6\n7 8\n", tuning).outcome,
            ReadOutcome::kTooManyDataLines);
}

// A file that changed between the scan and the rows gives the rows it has,
// never more than the scan counted.
TEST(RowStream, ReadsTheRowsThatAFileChangedSinceTheScanHas) {
  std::string many = "\"M\"\n";
  for (int i = 0; i < 3000; ++i)
    many += std::to_string(i) + " " + std::to_string(2 * i) + "\n";
  const struct {
    const char* what;
    std::string before;
    std::string after;
  } cases[] = {
      {"half of its rows left", many, many.substr(0, many.size() / 2)},
      {"no data line left", many, "\"M\"\n\"X\"\n"},
      {"grown", many.substr(0, many.size() / 3), many},
      {"three values", "\"M\"\n1 2 3\n4 5 6\n", "\"M\"\n1 2\n"},
  };
  for (const auto& c : cases) {
    vxformat_testing::ReadSettings tuning;
    tuning.blockBytes = 1024;
    tuning.betweenPasses = [&c](std::FILE* file) { ASSERT_TRUE(RewriteFile(file, c.after)); };
    ExpectRowsAsImport(c.before, tuning, c.what);
  }
}

}  // namespace
