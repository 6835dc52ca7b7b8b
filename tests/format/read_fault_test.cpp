// Reads that go wrong under the reader: a read that fails is told from the
// end of the file, a file that cannot be read again from its start is no
// file of zeros, and a file that changes between the passes gives the rows
// it has when the data pass reads it.
#include "vxformat/column_arrays.h"
#include "vxformat_testing/tuned_read.h"
#include "escape.h"
#include "vxformat/import_read.h"
#include "read_checks.h"
#include "read_comparison.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

using vxformat::ColumnArrays;
using vxformat::HeaderInfo;
using vxformat::ReadOutcome;
using vxformat::ReadResult;

namespace {

// A file that opens but whose first read fails: the memory of a process
// read from its first page, which is never mapped. Under wine the same
// Linux file, through the drive that maps the root folder.
#ifdef _WIN32
const char kUnreadable[] = "Z:\\proc\\self\\mem";
#else
const char kUnreadable[] = "/proc/self/mem";
#endif

// The read of ReadDataFile on a stream the test opened itself.
struct StreamRead {
  ReadResult result;
  HeaderInfo info;
  std::string arrays;
};

StreamRead ReadStream(std::FILE* file, const vxformat_testing::ReadSettings& tuning = {}) {
  StreamRead read{};
  ColumnArrays columns;
  read.result = vxformat_testing::ReadDataFile(file, "", read.info, columns, tuning);
  read.arrays = Arrays(columns);
  return read;
}

void ExpectReadError(const StreamRead& read) {
  EXPECT_EQ(read.result.outcome, ReadOutcome::kReadError);
  EXPECT_EQ(read.arrays, "none");
}

// Before, a failed read ended the scan as the end of the file does: an
// unreadable file was an empty file in the format.
TEST(ReadFault, AFileWhoseFirstReadFailsIsNoEmptyFile) {
  std::vector<std::string> paths = {kUnreadable};
#ifndef _WIN32
  // A folder opens as a stream on Linux; reading it fails.
  paths.push_back(NewScratchPath("vxformat-folder", "").string());
  ASSERT_TRUE(std::filesystem::create_directory(paths.back())) << paths.back();
#endif
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr) << "the unreadable file does not even open";
    ExpectReadError(ReadStream(file));
    std::fclose(file);
  }
#ifndef _WIN32
  std::filesystem::remove(paths.back());
#endif
}

// The same stream given, between the passes, the descriptor of a file that
// cannot be read: the scan read the file whole, the data pass fails.
TEST(ReadFault, AReadThatFailsInTheDataPassStoresNothing) {
  ScratchFile scratch;
  std::FILE* file = scratch.get();
  ASSERT_NE(file, nullptr) << scratch.path();
  std::fputs("\"M\"\n1 2\n3 4\n", file);
  std::rewind(file);
  vxformat_testing::ReadSettings tuning;
  bool replaced = false;
  tuning.betweenPasses = [&](std::FILE* stream) {
    const int unreadable = open(kUnreadable, O_RDONLY);
    replaced = unreadable >= 0 && dup2(unreadable, fileno(stream)) >= 0;
    if (unreadable >= 0)
      close(unreadable);
  };
  const StreamRead read = ReadStream(file, tuning);
  ASSERT_TRUE(replaced) << "cannot put " << kUnreadable << " under the stream";
  ExpectReadError(read);
}

// A pipe cannot go back to its start: the data pass would find nothing
// there and leave the arrays as zeros.
TEST(ReadFault, AFileThatCannotBeReadAgainFromItsStartIsAReadError) {
  int ends[2];
#ifdef _WIN32
  ASSERT_EQ(_pipe(ends, 4096, _O_BINARY), 0);
#else
  ASSERT_EQ(pipe(ends), 0);
#endif
  const std::string bytes = "\"T\"\n1 2\n3 4\n";
  ASSERT_EQ(write(ends[1], bytes.data(), static_cast<unsigned>(bytes.size())),
            static_cast<int>(bytes.size()));
  close(ends[1]);
  std::FILE* pipeStream = fdopen(ends[0], "rb");
  ASSERT_NE(pipeStream, nullptr);
  ExpectReadError(ReadStream(pipeStream));
  std::fclose(pipeStream);
}

struct ChangeCase {
  const char* what;
  std::string before;  // what the scan reads
  std::string after;   // what the data pass reads
  std::int32_t dataLines;
  bool hasZ;
  Rows rows;
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
  *out << c.what << ": " << EscapeString(c.before) << " then " << EscapeString(c.after);
}

// Before, the rows the file no longer had came as zeros, counted as data.
TEST(ReadFault, AFileThatChangedBetweenThePassesGivesTheRowsItHas) {
  const std::string four = "\"M\"\n1 2\n3 4\n5 6\n7 8\n";
  const ChangeCase cases[] = {
      {"two of four rows left", four, "\"M\"\n1 2\n3 4\n", 2, false, {{1, 2}, {3, 4}}},
      {"other rows, fewer", four, "\"M\"\n9 9\ntext\n", 1, false, {{9, 9}}},
      {"one of three rows of three values left",
       "\"M\"\n1 2 3\n4 5 6\n7 8 9\n",
       "\"M\"\n1 2 3\n",
       1,
       true,
       {{1, 2, 3}}},
      // No data line left: a file without data, of two values as any such.
      {"titles alone left", "\"M\"\n1 2 3\n4 5 6\n", "\"M\"\n\"X\"\n", 0, false, {}},
      {"nothing left", four, "", 0, false, {}},
      // Rows beyond the count have no room: the count stays.
      {"grown by two rows",
       "\"M\"\n1 2\n3 4\n",
       "\"M\"\n1 2\n3 4\n5 6\n7 8\n",
       2,
       false,
       {{1, 2}, {3, 4}}},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c));
    vxformat_testing::ReadSettings tuning;
    bool rewritten = false;
    tuning.betweenPasses = [&](std::FILE* file) { rewritten = RewriteFile(file, c.after); };
    const ImportRead read = ReadAsImport(c.before, tuning);
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(read.outcome, ReadOutcome::kRead);
    EXPECT_EQ(read.info.dataLineCount, c.dataLines);
    EXPECT_EQ(read.stored, c.rows.size());
    EXPECT_EQ(read.info.hasZ, c.hasZ);
    EXPECT_EQ(read.info.valueCount, c.hasZ ? 3 : 2);
    EXPECT_EQ(StoredRows(read), c.rows);
  }
}

// A file of many short lines, so that a data pass split into three parts
// has its split points in the file's first, middle and last third.
std::string ManyRows(int first, int count) {
  std::string bytes = "\"M\"\n";
  for (int i = first; i < first + count; ++i)
    bytes += std::to_string(i) + " " + std::to_string(2 * i) + "\n";
  return bytes;
}

std::string Replaced(std::string bytes, const std::string& what, const std::string& with) {
  const std::size_t at = bytes.find(what);
  return at == std::string::npos ? bytes : bytes.replace(at, what.size(), with);
}

// Another file of the same size under the file's name: the stream still
// reads the old one, a stream opened by the name the new one.
#ifndef _WIN32
bool PutOtherFileUnderName(std::FILE* file, const std::string& bytes) {
  std::error_code error;
  const std::filesystem::path path =
      std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fileno(file)), error);
  const std::filesystem::path other = NewScratchPath("vxformat-other", ".dat");
  if (error || !WriteBytes(other, bytes))
    return false;
  std::filesystem::rename(other, path, error);
  return !error;
}
#endif

struct PartsChangeCase {
  const char* what;
  std::string after;  // what the data pass finds
  bool renamed;       // another file takes the name; the stream keeps the old
  bool partsStand;    // whether the parts' work is kept
};

void PrintTo(const PartsChangeCase& c, std::ostream* out) {
  *out << c.what;
}

// The parts read what the pass in one piece reads of the changed file, or
// give way to it.
TEST(ReadFault, AFileChangedBetweenThePassesReadsInPartsAsInOnePiece) {
  const std::string before = ManyRows(1000, 1200);
  const PartsChangeCase cases[] = {
      {"grown at the end", before + ManyRows(5000, 50).substr(4), false, true},
      {"its last rows cut", ManyRows(1000, 1190), false, true},
      {"a value rewritten, as long as before", Replaced(before, "\n1600 ", "\n1699 "), false, true},
      {"cut to its first half", ManyRows(1000, 600), false, false},
      // Every split point falls one byte into a line.
      {"a line made a byte longer early on", Replaced(before, "\n1002 ", "\n10020 "), false, false},
      {"a data line made text, as long as before", Replaced(before, "\n1003 ", "\nabcd "), false,
       false},
      {"a Ctrl-Z early on",
       Replaced(before, "\n1004 ",
                "\n\x1a"
                "004 "),
       false, false},
      {"emptied", "", false, false},
#ifndef _WIN32
      {"another file under its name", ManyRows(3000, 1200), true, true},
#endif
  };
  for (const PartsChangeCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c));
    ASSERT_NE(c.after, before) << "the change finds nothing to change";
    ImportRead reads[2];
    int partsRead[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
      vxformat_testing::ReadSettings tuning;
      tuning.blockBytes = 1024;
      tuning.parts = k == 0 ? 1 : 3;
      tuning.partsRead = &partsRead[k];
      bool changed = false;
      tuning.betweenPasses = [&](std::FILE* file) {
#ifndef _WIN32
        if (c.renamed) {
          changed = PutOtherFileUnderName(file, c.after);
          return;
        }
#endif
        changed = RewriteFile(file, c.after);
      };
      reads[k] = ReadAsImport(before, tuning);
      ASSERT_TRUE(changed);
    }
    EXPECT_EQ(ReadDifferences(reads[1], reads[0]), "");
    EXPECT_EQ(partsRead[0], 1);
    EXPECT_EQ(partsRead[1], c.partsStand ? 3 : 1);
  }
}

}  // namespace
