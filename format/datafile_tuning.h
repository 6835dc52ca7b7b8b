// The two passes, and the read that makes both, with their limits made
// adjustable, so that tests can cross many block boundaries in small files
// and reach the count limit without a file of several gigabytes. The public
// entry points use the defaults.
#ifndef VX_FORMAT_DATAFILE_TUNING_H
#define VX_FORMAT_DATAFILE_TUNING_H

#include "datafile.h"
#include "import_read.h"
#include "read_observer.h"
#include "regular_lines.h"
#include "split_points.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace vxformat_internal {

inline constexpr std::size_t kDefaultBlockBytes = 256 * 1024;
// Below this many bytes a part, a thread costs more than it saves.
inline constexpr std::uint64_t kDefaultPartBytes = 16 * 1024 * 1024;

class LineReader;

struct ReaderTuning {
  std::size_t blockBytes = kDefaultBlockBytes;
  std::int32_t maxDataLineCount = INT32_MAX;
  // Shown every piece of both passes when set (see read_observer.h); an
  // observed read takes no fast path.
  ReadObserver* observer = nullptr;
  // How the data pass reads the regular lines of an unobserved read; tests
  // choose each in turn.
  LineParser lineParser = BestLineParser();
  // Run on the open file between the passes, where tests change the file
  // as another program might.
  std::function<void(std::FILE*)> betweenPasses;
  // The file's name: with it, the data pass of an unobserved read of a
  // regular file of at least two partBytes may read in parts, each on a
  // thread of its own through the one open handle (see read_parts.h).
  const char* path = nullptr;
  std::uint64_t partBytes = kDefaultPartBytes;
  // When set, a part's read of the file at this offset fails, as a disk
  // may fail one read.
  std::function<bool(std::uint64_t offset)> partReadFails;
  // When set, told how many parts the data pass read in: 1 when it read
  // the file in one.
  int* partsRead = nullptr;
};

// With `splits`, the scan records its line starts at the splits' targets.
int ScanHeaderTuned(std::FILE* file, HeaderInfo& info, const ReaderTuning& tuning,
                    SplitPoints* splits = nullptr);

// The data pass from where the file stands, which the caller has put at
// its start.
std::size_t ReadDataLinesTuned(std::FILE* file, double* xColumn, double* yColumn, double* zColumn,
                               bool hasZ, std::size_t rowCapacity, const ReaderTuning& tuning);

// The unobserved data pass from where `reader` stands.
std::size_t ReadDataLinesFrom(LineReader& reader, double* xColumn, double* yColumn, double* zColumn,
                              bool hasZ, std::size_t rowCapacity, const ReaderTuning& tuning);

ReadResult ReadDataFileTuned(std::FILE* file, const char* unwrittenTitle, HeaderInfo& info,
                             ColumnArrays& columns, const ReaderTuning& tuning);

}  // namespace vxformat_internal

#endif  // VX_FORMAT_DATAFILE_TUNING_H
