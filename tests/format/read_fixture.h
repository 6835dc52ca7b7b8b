// Reads bytes as an import does, through a real FILE* opened for binary
// reading and the filter's own read path, so that every test goes through
// the same calls as the driver. Free of GoogleTest: the fuzz target reads
// through it too (read_checks.h adds the tests' failure reports).
#ifndef VX_TESTS_FORMAT_READ_FIXTURE_H
#define VX_TESTS_FORMAT_READ_FIXTURE_H

#include "vxformat/datafile.h"
#include "vxformat_testing/tuned_read.h"
#include "vxformat/import_read.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The starting content of every title field, so that tests see which
// fields a file wrote.
inline constexpr char kUnwritten[] = "<unwritten>";

struct ImportRead {
  vxformat::ReadOutcome outcome = vxformat::ReadOutcome::kNotInFormat;
  int scanResult = -1;  // what the header scan said: 1 in the format, 0 not
  vxformat::HeaderInfo info{};
  std::vector<double> x, y, z;  // the column arrays, dataLineCount rows each
  std::size_t stored = 0;       // the rows the data pass stored
  // Empty, or why the fixture itself could not make the read.
  std::string problem;
};

// A new empty file, open for update in binary mode, removed on destruction.
// std::tmpfile will not do: some C runtimes draw its names from a
// per-process counter, so test processes running side by side collide.
class ScratchFile {
 public:
  ScratchFile();
  std::FILE* get() const { return file_.get(); }
  const std::filesystem::path& path() const { return name_.path; }

 private:
  struct Name {
    std::filesystem::path path;
    ~Name();  // removes the file
  };
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  // The name goes last, so the stream is closed before its file is removed.
  Name name_;
  std::unique_ptr<std::FILE, Closer> file_;
};

// A path in the temporary folder that no file has yet, its name made of
// `stem`, this process's tag, a counter and `extension`.
std::filesystem::path NewScratchPath(std::string_view stem, std::string_view extension);

// The bytes of a whole file, or false with nothing read.
bool ReadBytes(const std::filesystem::path& path, std::string& bytes);
// Writes a whole file; false when it cannot be written.
bool WriteBytes(const std::filesystem::path& path, std::string_view bytes);

// Gives an open file new content, shorter or longer than the old, as
// another program might between the passes; false when it cannot.
bool RewriteFile(std::FILE* file, const std::string& bytes);

// Every title field given the starting content kUnwritten.
void FillTitles(vxformat::HeaderInfo& info);

// The bytes read as the import driver reads them (ReadDataFile), with the
// scratch file's name unless the tuning names a file.
ImportRead ReadBytesAsImport(std::string_view bytes,
                             const vxformat_testing::ReadSettings& tuning = {});

// The scan, then the data pass with room for `rowCapacity` rows only, no
// more than the scan counted.
ImportRead ReadBytesWithCapacity(std::string_view bytes, std::size_t rowCapacity,
                                 const vxformat_testing::ReadSettings& tuning = {});

// The bytes read as to-csv reads them: a RowStream's scan, then its rows a
// few at a time, the calls asking for each of `chunks` rows in turn. The
// rows read stand for the count, as an import's read leaves it.
ImportRead ReadBytesAsRows(std::string_view bytes, const std::vector<std::size_t>& chunks,
                           const vxformat_testing::ReadSettings& tuning = {});

// The line parsers that this build and this CPU have, the scalar one
// first, and each one's name.
std::vector<vxformat::internal::LineParser> LineParsersOfThisMachine();
const char* LineParserName(vxformat::internal::LineParser parser);

// The bits of a value: two reads agree only when every bit does.
inline std::uint64_t Bits(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Literal bytes with zero bytes in them: Bytes("a\0b", 3).
inline std::string Bytes(const char* text, std::size_t size) {
  return std::string(text, size);
}

#endif  // VX_TESTS_FORMAT_READ_FIXTURE_H
