// Reads bytes as an import does, through a real FILE* opened for binary
// reading, so that every test goes through the same calls as the driver.
#ifndef VX_TESTS_FORMAT_READ_FIXTURE_H
#define VX_TESTS_FORMAT_READ_FIXTURE_H

#include "datafile.h"
#include "datafile_tuning.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The starting content of every title field, so that tests see which
// fields a file wrote.
inline constexpr char kUnwritten[] = "<unwritten>";

struct ImportRead {
  int scanResult = -1;
  HeaderInfo info{};
  std::vector<double> x, y, z;  // dataLineCount rows, zero-filled like the driver's
  std::size_t stored = 0;       // what ReadDataLines returned
};

// A new empty file, open for update in binary mode, removed on destruction.
// std::tmpfile will not do: some C runtimes draw its names from a
// per-process counter, so test processes running side by side collide.
class ScratchFile {
 public:
  ScratchFile();
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  std::FILE* get() const { return file_; }

 private:
  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
};

// Gives every title field the starting content kUnwritten.
void FillTitles(HeaderInfo& info);

// The scan, then (when it accepts the file) the data pass with room for
// exactly dataLineCount rows.
ImportRead ReadAsImport(std::string_view bytes, const vxformat_internal::ReaderTuning& tuning = {});

// As above, but the data pass gets room for `rowCapacity` rows only.
ImportRead ReadWithCapacity(std::string_view bytes, std::size_t rowCapacity,
                            const vxformat_internal::ReaderTuning& tuning = {});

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
