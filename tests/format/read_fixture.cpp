/*
 * Puts bytes into a temporary file and runs them through the reader under test in one of three
 * ways: the whole import, a row stream read in chunks, or a scan followed by a data pass with
 * limited room. The three share ReadStored, which prepares the result, stores the bytes, hands the
 * rewound stream to a callable and closes and removes the file afterwards. A failure of the
 * fixture itself goes into `problem`, apart from the outcome of the read. Small helpers for whole
 * files, scratch names and line parsers serve the tests directly.
 */
#include "read_fixture.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

using vxformat::ColumnArrays;
using vxformat::HeaderInfo;
using vxformat::ReadOutcome;
using vxformat::ReadResult;
using vxformat::StartTitles;

std::filesystem::path NewScratchPath(std::string_view stem, std::string_view extension) {
  // Atomic, so threads that ask at once get different numbers; the random tag, drawn once per
  // process, keeps processes apart.
  static std::atomic<unsigned> counter{0};
  static const unsigned processTag = std::random_device{}();
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  for (;;) {
    char tag[32];
    // With tag 0x1a2b and counter 0, stem "vxformat" and extension ".dat" give
    // "vxformat-00001a2b-0.dat".
    std::snprintf(tag, sizeof tag, "-%08x-%u", processTag, counter++);
    std::filesystem::path path = folder / (std::string(stem) + tag + std::string(extension));
    if (!std::filesystem::exists(path, error))
      return path;
  }
}

bool ReadBytes(const std::filesystem::path& path, std::string& bytes) {
  bytes.clear();
  std::ifstream stream(path, std::ios::binary);
  if (!stream)
    return false;
  bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
  if (stream.bad()) {
    bytes.clear();
    return false;
  }
  return true;
}

bool WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream stream(path, std::ios::binary | std::ios::trunc);
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write that fails only then still shows in the fail() below.
  stream.close();
  return !stream.fail();
}

std::vector<vxformat::internal::LineParser> LineParsersOfThisMachine() {
  using vxformat::internal::LineParser;
  std::vector<LineParser> parsers;
  for (LineParser parser : {LineParser::kScalar, LineParser::kSsse3, LineParser::kAvx2}) {
    if (vxformat::internal::HasLineParser(parser))
      parsers.push_back(parser);
  }
  return parsers;
}

const char* LineParserName(vxformat::internal::LineParser parser) {
  switch (parser) {
    case vxformat::internal::LineParser::kScalar:
      return "scalar";
    case vxformat::internal::LineParser::kSsse3:
      return "SSSE3";
    case vxformat::internal::LineParser::kAvx2:
      return "AVX2";
  }
  return "?";
}

void FillTitles(HeaderInfo& info) {
  StartTitles(info, kUnwritten);
}

// `name_` is declared before `file_`, so its path is ready when the stream is opened. A failed
// open leaves a null stream, which Store reports.
ScratchFile::ScratchFile()
    : name_{NewScratchPath("vxformat", ".dat")},
      file_(std::fopen(name_.path.string().c_str(), "w+b")) {}

ScratchFile::Name::~Name() {
  std::error_code error;
  // The overload with an error code does not throw, as a destructor must not.
  std::filesystem::remove(path, error);
}

namespace {

// The bytes in a scratch file, rewound for reading; null, with the reason
// in `problem`, when there is no scratch file to be had.
std::FILE* Store(const ScratchFile& scratch, std::string_view bytes, std::string& problem) {
  std::FILE* file = scratch.get();
  if (file == nullptr) {
    problem =
        "cannot create the scratch file " + scratch.path().string() + ": " + std::strerror(errno);
    return nullptr;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
    problem =
        "cannot write " + std::to_string(bytes.size()) + " bytes to " + scratch.path().string();
    return nullptr;
  }
  // C requires a repositioning between writing and reading one stream. It also flushes the bytes,
  // so a reader that opens the file by name finds them.
  std::rewind(file);
  return file;
}

std::vector<double> Rows(const double* column, std::size_t rows) {
  return column != nullptr ? std::vector<double>(column, column + rows) : std::vector<double>();
}

// The bytes in a scratch file, read by `pass` into a read whose titles
// start as kUnwritten; `pass` is given the file's name too.
template <typename Pass>
ImportRead ReadStored(std::string_view bytes, Pass pass) {
  ImportRead read;
  FillTitles(read.info);
  ScratchFile scratch;
  if (std::FILE* file = Store(scratch, bytes, read.problem))
    pass(file, scratch.path().string(), read);
  return read;
}

}  // namespace

// A stream that was read from must seek before it is written to.
bool RewriteFile(std::FILE* file, const std::string& bytes) {
  if (std::fseek(file, 0, SEEK_SET) != 0)
    return false;
#ifdef _WIN32
  // Without emptying, shorter content would leave the old tail: 4 bytes over 10 would keep the
  // last 6.
  const bool emptied = _chsize(_fileno(file), 0) == 0;
#else
  const bool emptied = ftruncate(fileno(file), 0) == 0;
#endif
  return emptied && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
         std::fflush(file) == 0;
}

ImportRead ReadBytesAsImport(std::string_view bytes, const vxformat_testing::ReadSettings& tuning) {
  return ReadStored(bytes, [&](std::FILE* file, const std::string& path, ImportRead& read) {
    // Named, as the import names its file: a large one reads in parts.
    vxformat_testing::ReadSettings named = tuning;
    // A path set by the caller wins. The pointer otherwise borrows from `path`, which outlives
    // this call.
    if (named.path == nullptr)
      named.path = path.c_str();
    ColumnArrays columns;
    const ReadResult result =
        vxformat_testing::ReadDataFile(file, kUnwritten, read.info, columns, named);
    read.outcome = result.outcome;
    // A read that fails later still counts as recognised by the scan; only kNotInFormat gives 0.
    read.scanResult = result.outcome == ReadOutcome::kNotInFormat ? 0 : 1;
    // The rows read are the count the read leaves; the arrays hold as many.
    read.stored = result.ok() ? static_cast<std::size_t>(read.info.dataLineCount) : 0;
    read.x = Rows(columns.x(), read.stored);
    read.y = Rows(columns.y(), read.stored);
    read.z = Rows(columns.z(), read.stored);
  });
}

// `chunks` needs at least one entry above zero: the index is taken modulo its size, and calls that
// ask for nothing never end the loop.
ImportRead ReadBytesAsRows(std::string_view bytes, const std::vector<std::size_t>& chunks,
                           const vxformat_testing::ReadSettings& tuning) {
  return ReadStored(bytes, [&](std::FILE* file, const std::string& path, ImportRead& read) {
    vxformat_testing::ReadSettings named = tuning;
    if (named.path == nullptr)
      named.path = path.c_str();
    const std::unique_ptr<vxformat::RowStream> rows = vxformat_testing::MakeRowStream(file, named);
    read.outcome = rows->Start(kUnwritten, read.info);
    read.scanResult = read.outcome == ReadOutcome::kNotInFormat ? 0 : 1;
    if (read.outcome != ReadOutcome::kRead)
      return;
    // The stream stands at the file's start, where the change leaves it.
    if (tuning.betweenPasses) {
      tuning.betweenPasses(file);
      std::fseek(file, 0, SEEK_SET);
    }
    // One slot more than the scan counted keeps &x[at] valid once all rows are in. With 5 rows and
    // chunks of 5, the second call asks for 1 row at index 5, gets 0 and ends the loop.
    std::vector<double> x(read.info.dataLineCount + 1);
    std::vector<double> y(x.size());
    std::vector<double> z(read.info.hasZ ? x.size() : 0);
    for (std::size_t call = 0;; ++call) {
      const std::size_t most = chunks[call % chunks.size()];
      const std::size_t at = read.stored;
      const std::size_t got = rows->Read(&x[at], &y[at], read.info.hasZ ? &z[at] : nullptr,
                                         std::min(most, x.size() - at));
      read.stored += got;
      // Compared with the chunk, not with the capped request, so a call cut down by the remaining
      // room is also the last.
      if (got < most)
        break;
    }
    // A short call looks the same at the end of the data and on a failure; only failed() tells
    // them apart.
    if (rows->failed())
      read.outcome = ReadOutcome::kReadError;
    // If the scan counted 5 rows and 3 came, the count becomes 3; it is never raised.
    if (read.stored < static_cast<std::size_t>(read.info.dataLineCount))
      read.info.dataLineCount = static_cast<std::int32_t>(read.stored);
    if (read.stored == 0) {
      read.info.hasZ = false;
      read.info.valueCount = 2;
    }
    read.x = Rows(x.data(), read.stored);
    read.y = Rows(y.data(), read.stored);
    read.z = read.info.hasZ ? Rows(z.data(), read.stored) : std::vector<double>();
  });
}

ImportRead ReadBytesWithCapacity(std::string_view bytes, std::size_t rowCapacity,
                                 const vxformat_testing::ReadSettings& tuning) {
  return ReadStored(bytes, [&](std::FILE* file, const std::string&, ImportRead& read) {
    read.scanResult = vxformat_testing::ScanHeader(file, read.info, tuning);
    if (read.scanResult != 1)
      return;
    read.outcome = ReadOutcome::kRead;
    const std::size_t rows = static_cast<std::size_t>(read.info.dataLineCount);
    // Refused before any array is sized: the outcome stays kRead with no rows stored, and
    // `problem` says why.
    if (rowCapacity > rows) {
      read.problem = "room for " + std::to_string(rowCapacity) + " rows, more than the " +
                     std::to_string(rows) + " the scan counted";
      return;
    }
    // Sized for every counted row, not for `rowCapacity`: with 5 rows and room for 3, slots 3 and
    // 4 hold 0.0 unless the data pass writes past its limit.
    read.x.assign(rows, 0.0);
    read.y.assign(rows, 0.0);
    if (read.info.hasZ)
      read.z.assign(rows, 0.0);
    // The scan has moved the stream, and the data pass starts again from the first byte.
    std::rewind(file);
    read.stored = vxformat_testing::ReadDataLines(file, read.x.data(), read.y.data(),
                                                  read.info.hasZ ? read.z.data() : nullptr,
                                                  read.info.hasZ, rowCapacity, tuning);
  });
}
