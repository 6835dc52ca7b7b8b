// Whole files through both passes, as the import driver makes them.
#include "address_space_cap.h"
#include "vxformat/datafile.h"
#include "escape.h"
#include "vxformat/import_read.h"
#include "read_checks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

using vxformat::ColumnArrays;
using vxformat::HeaderInfo;
using vxformat::ReadDataFile;
using vxformat::ReadOutcome;
using vxformat::ReadResult;

namespace {

TEST(ReadFile, TwoColumnExport) {
  const ImportRead read = ReadAsImport(
      "\"Run 1\"\r\n\"Time (s)\"\r\n\"Voltage (V)\"\r\n"
      "0.000000\t0.125000\t\r\n-0.500000\t1234567.250000\t\r\n1.000000\tBLANK\t\r\n\r\n");
  ASSERT_EQ(read.scanResult, 1);
  EXPECT_STREQ(read.info.mainTitle, "Run 1");
  EXPECT_STREQ(read.info.xTitle, "Time (s)");
  EXPECT_STREQ(read.info.yTitle, "Voltage (V)");
  EXPECT_STREQ(read.info.zTitle, "Untitled (Z)");
  EXPECT_EQ(read.info.valueCount, 2);
  EXPECT_EQ(read.stored, 3u);
  EXPECT_EQ(StoredRows(read), (Rows{{0.0, 0.125}, {-0.5, 1234567.25}, {1.0, 0.0}}));
}

TEST(ReadFile, ThreeColumnExportWithAShortLine) {
  const ImportRead read = ReadAsImport(
      "\"Field\"\n\"X\"\n\"Y\"\n\"B\"\n1.000000\t2.000000\t3.000000\t\n4.5 5.5\n"
      "text between\n\n\"quoted\"\nMISSING\t1.0\t2.0\t\n6,7,8\n\n");
  ASSERT_EQ(read.scanResult, 1);
  EXPECT_TRUE(read.info.hasZ);
  EXPECT_EQ(read.stored, 3u);
  EXPECT_EQ(StoredRows(read), (Rows{{1, 2, 3}, {4.5, 5.5, 0}, {6, 7, 8}}));
}

TEST(ReadFile, TwoValueFileIgnoresThirdNumbers) {
  const ImportRead read = ReadAsImport("\"M\"\n1 2\n3 4 5\n");
  EXPECT_FALSE(read.info.hasZ);
  EXPECT_TRUE(read.z.empty());
  EXPECT_EQ(StoredRows(read), (Rows{{1, 2}, {3, 4}}));
}

// A final line without a line feed reads as if it had one, so an editor
// that drops the last line feed does not cost the last value.
TEST(ReadFile, FinalLineWithoutLineFeed) {
  const struct {
    const char* what;
    std::string bytes;
    bool hasZ;
    Rows rows;
  } cases[] = {
      {"two values", "\"M\"\n1 2\n3 4", false, {{1, 2}, {3, 4}}},
      {"one value", "\"M\"\n1 2\n5", false, {{1, 2}, {5, 0}}},
      {"three values, the only data line", "\"M\"\n1 2 3", true, {{1, 2, 3}}},
      {"CR before the end", "\"M\"\r\n1 2\r\n3 4\r", false, {{1, 2}, {3, 4}}},
      {"Ctrl-Z after the last number",
       "\"M\"\n1 2\n3 4\x1a"
       "5 6\n",
       false,
       {{1, 2}, {3, 4}}},
      {"ending in LF reads as before", "\"M\"\n1 2\n3 4\n", false, {{1, 2}, {3, 4}}},
      // The added line feed does not fit in a full piece: the cut still
      // costs the number, as it would with a line feed in the file.
      {"100 characters at the end", "\"M\"\n1 " + std::string(98, '2'), false, {{1, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ImportRead read = ReadAsImport(c.bytes);
    ASSERT_EQ(read.scanResult, 1);
    EXPECT_EQ(read.info.hasZ, c.hasZ);
    EXPECT_EQ(StoredRows(read), c.rows);
  }
}

TEST(ReadFile, NumberEndingExactlyAtAPieceCutIsNotRead) {
  // "1 " and 98 digits fill a piece; the line feed comes as a piece of its own.
  const ImportRead read = ReadAsImport("\"M\"\n1 " + std::string(98, '2') + "\n3 4\n");
  EXPECT_EQ(read.info.dataLineCount, 2);
  EXPECT_EQ(StoredRows(read), (Rows{{1, 0}, {3, 4}}));
}

// Pieces of 100, 100 and 51 characters plus the line feed: each piece
// that opens with a numeric character is a data line of its own.
TEST(ReadFile, LongLineOfNumbersIsSeveralDataLines) {
  const struct {
    std::string first;
    int dataLines;
    Rows rows;
  } cases[] = {
      {"1", 3, {{1, 2}, {2, 2}, {2, 2}}},  // pieces open with "1", "2", "2"
      {"10", 1, {{10, 2}}},                // the later pieces open with a blank
  };
  for (const auto& c : cases) {
    std::string line = c.first;
    while (line.size() < 250)
      line += " 2";
    const ImportRead read = ReadAsImport("\"M\"\n" + line + "\n");
    EXPECT_EQ(read.info.dataLineCount, c.dataLines);
    EXPECT_EQ(StoredRows(read), c.rows);
  }
}

TEST(ReadFile, StoresNoMoreRowsThanItHasRoomFor) {
  const std::string bytes = "\"M\"\n1 2\n3 4\n5 6\n7 8\n";
  const ImportRead read = ReadWithCapacity(bytes, 2);
  EXPECT_EQ(read.info.dataLineCount, 4);
  EXPECT_EQ(read.stored, 2u);
  EXPECT_EQ(StoredRows(read), (Rows{{1, 2}, {3, 4}, {0, 0}, {0, 0}}));
}

TEST(ReadFile, FileThatGrewBetweenThePasses) {
  ScratchFile scratch;
  std::FILE* file = scratch.get();
  ASSERT_NE(file, nullptr);
  std::fputs("\"M\"\n1 2\n3 4\n", file);
  std::rewind(file);
  HeaderInfo info{};
  ASSERT_EQ(vxformat_testing::ScanHeader(file, info), 1);
  ASSERT_EQ(info.dataLineCount, 2);
  std::fseek(file, 0, SEEK_END);
  std::fputs("5 6\n7 8\n", file);
  // A guard row after the two the scan counted must stay as it is.
  double x[3] = {0, 0, -1}, y[3] = {0, 0, -1};
  EXPECT_EQ(vxformat_testing::ReadDataLines(file, x, y, nullptr, false, 2), 2u);
  EXPECT_EQ(x[1], 3);
  EXPECT_EQ(x[2], -1);
  EXPECT_EQ(y[2], -1);
}

// A fixed-point value that the 100-character limit cuts: its first piece
// holds a number with no character after it, which is not read, and the
// rest of it begins a data line of its own.
TEST(ReadFile, FixedPointValueCutByThePieceLimit) {
  const struct {
    int xDigits;  // x is that many digits, all zeros but the last
    Rows rows;
  } cases[] = {
      {94, {{1, 12.5}}},          // y ends at the 99th character, its tab at the 100th
      {95, {{1, 0}}},             // y ends the piece; the second, its tab, is no data line
      {96, {{1, 0}, {5, 0}}},     // the cut falls after y's full stop
      {97, {{1, 0}, {0.5, 0}}},   // the cut falls before y's full stop
      {98, {{1, 0}, {2.5, 0}}},   // the cut falls inside y's integer digits
      {99, {{1, 0}, {12.5, 0}}},  // x fills the piece but for its tab
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xDigits);
    const std::string x = std::string(static_cast<std::size_t>(c.xDigits - 1), '0') + "1";
    const ImportRead read = ReadAsImport("\"M\"\n" + x + "\t12.5\t\n");
    ASSERT_EQ(read.scanResult, 1);
    EXPECT_EQ(StoredRows(read), c.rows);
  }
}

// Block boundaries fall everywhere when blocks are small: inside CR LF,
// right after a CR, inside numbers, at a Ctrl-Z, beside zero bytes.
TEST(ReadFile, BlockSizeChangesNothing) {
  std::string bytes = "\"Blocks\"\r\n\"X\"\r\n\"Y\"\r\n";
  for (int i = 0; i < 400; ++i) {
    bytes += std::to_string(i * 0.37) + "\t" + std::to_string(-i * 1.25) + "\t";
    bytes += std::string(i % 7, ' ');
    bytes += i % 5 == 0 ? "\r" : "";
    bytes += i % 11 == 0 ? std::string(1, '\0') : "";
    bytes += i % 13 == 0 ? std::string(i % 90 + 60, '8') : "";
    bytes += "\r\n";
  }
  bytes +=
      "1 2\r\x1a"
      "3 4\r\n";
  const ImportRead whole = ReadAsImport(bytes);
  ASSERT_EQ(whole.scanResult, 1);
  for (std::size_t block = 202; block < 330; block += 9) {
    SCOPED_TRACE(block);
    vxformat_testing::ReadSettings tuning;
    tuning.blockBytes = block;
    const ImportRead read = ReadAsImport(bytes, tuning);
    EXPECT_EQ(read.info.dataLineCount, whole.info.dataLineCount);
    EXPECT_EQ(StoredRows(read), StoredRows(whole));
  }
}

struct OutcomeCase {
  const char* what;
  std::string bytes;
  std::int32_t maxDataLines;
  ReadOutcome outcome;
  std::int32_t dataLines;
  std::size_t stored;
};

void PrintTo(const OutcomeCase& c, std::ostream* out) {
  *out << c.what << ": " << EscapeString(c.bytes) << " with at most " << c.maxDataLines
       << " data lines";
}

// The one read of the import, vxtxt and the tests tells its caller how it
// ended; only a good read leaves arrays behind.
TEST(ReadDataFile, TellsHowTheReadEnded) {
  const OutcomeCase cases[] = {
      {"a good read", "\"M\"\n1 2\n3 4\n", INT32_MAX, ReadOutcome::kRead, 2, 2},
      {"an empty file", "", INT32_MAX, ReadOutcome::kRead, 0, 0},
      {"titles only", "\"M\"\n\"X\"\n", INT32_MAX, ReadOutcome::kRead, 0, 0},
      {"not in the format", "1 2\n3 4\n", INT32_MAX, ReadOutcome::kNotInFormat, 0, 0},
      {"as many data lines as the count holds", "\"M\"\n1 2\n3 4\n5 6\n", 3, ReadOutcome::kRead, 3,
       3},
      {"more data lines than the count holds", "\"M\"\n1 2\n3 4\n5 6\n7 8\n", 3,
       ReadOutcome::kTooManyDataLines, 3, 0},
  };
  for (const OutcomeCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c));
    vxformat_testing::ReadSettings tuning;
    tuning.maxDataLineCount = c.maxDataLines;
    const ImportRead read = ReadAsImport(c.bytes, tuning);
    EXPECT_EQ(read.outcome, c.outcome);
    EXPECT_EQ(read.stored, c.stored);
    if (c.outcome == ReadOutcome::kNotInFormat) {
      EXPECT_STREQ(read.info.mainTitle, kUnwritten);
      continue;
    }
    EXPECT_EQ(read.info.dataLineCount, c.dataLines);
    const std::size_t arrayRows = c.outcome == ReadOutcome::kRead ? c.stored : 0;
    EXPECT_EQ(read.x.size(), arrayRows);
    EXPECT_EQ(read.y.size(), arrayRows);
  }
}

// Every title field starts as the caller's text; the file writes over it.
TEST(ReadDataFile, TitlesThatNoLineWritesKeepTheCallersText) {
  ScratchFile scratch;
  ASSERT_NE(scratch.get(), nullptr) << scratch.path();
  std::fputs("\"Main\"\n\"X\"\n", scratch.get());
  std::rewind(scratch.get());
  HeaderInfo info;
  ColumnArrays columns;
  ASSERT_EQ(ReadDataFile(scratch.get(), "none", info, columns).outcome, ReadOutcome::kRead);
  EXPECT_STREQ(info.mainTitle, "Main");
  EXPECT_STREQ(info.xTitle, "X");
  EXPECT_STREQ(info.yTitle, "none");
  EXPECT_STREQ(info.zTitle, "none");
}

// A read that fails gives back the arrays of the read before it.
TEST(ReadDataFile, ARefusedFileLeavesNoArrays) {
  ColumnArrays columns;
  HeaderInfo info;
  for (const char* bytes : {"\"M\"\n1 2 3\n4 5 6\n", "not in the format\n"}) {
    ScratchFile scratch;
    ASSERT_NE(scratch.get(), nullptr) << scratch.path();
    std::fputs(bytes, scratch.get());
    std::rewind(scratch.get());
    ReadDataFile(scratch.get(), "", info, columns);
  }
  EXPECT_EQ(Arrays(columns), "none");
}

// Arrays that cannot be had are told from a file out of the format: the
// import shows its own message for each. Two million rows want 16 MB an
// array, far more than the cap leaves and than the heap holds free.
TEST(ReadDataFile, NoMemoryForTheArrays) {
  if (!AddressSpaceCap(0).active())
    GTEST_SKIP() << "the address space of this process cannot be capped";
  constexpr std::int32_t kRows = 2 * 1024 * 1024;
  ScratchFile scratch;
  ASSERT_NE(scratch.get(), nullptr) << scratch.path();
  std::fputs("\"Big\"\n", scratch.get());
  for (std::int32_t i = 0; i < kRows; ++i)
    std::fputs("1 2\n", scratch.get());
  std::rewind(scratch.get());
  HeaderInfo info;
  ColumnArrays columns;
  ReadResult read{};
  {
    const AddressSpaceCap cap(1 << 20);
    ASSERT_TRUE(cap.active());
    read = ReadDataFile(scratch.get(), "", info, columns);
  }
  EXPECT_EQ(read.outcome, ReadOutcome::kNoMemory);
  EXPECT_EQ(info.dataLineCount, kRows);
  EXPECT_EQ(Arrays(columns), "none");
}

}  // namespace
