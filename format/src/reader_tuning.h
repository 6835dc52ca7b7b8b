// The settings of a read, and the read's passes with them. The public entry
// points use the defaults; the test-only library (vxformat_testing) sets
// the others, so that tests can cross many block boundaries in small files,
// reach the count limit without a file of several gigabytes, choose each
// line parser and read a small file in parts on any machine.
#ifndef VX_FORMAT_READER_TUNING_H
#define VX_FORMAT_READER_TUNING_H

#include "regular_lines.h"
#include "split_points.h"
#include "vxformat/column_arrays.h"
#include "vxformat/datafile.h"
#include "vxformat/import_read.h"
#include "vxformat/read_observer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace vxformat::internal {

inline constexpr std::size_t kDefaultBlockBytes = 256 * 1024;

class LineReader;

struct ReaderTuning {
  std::size_t blockBytes = kDefaultBlockBytes;
  std::int32_t maxDataLineCount = INT32_MAX;
  // Shown every piece of both passes when set (see read_observer.h); an
  // observed read takes no fast path.
  ReadObserver* observer = nullptr;
  // How the data pass reads the regular lines of an unobserved read.
  LineParser lineParser = BestLineParser();
  // The file's name: with it, the data pass of an unobserved read of a
  // regular file may read in parts, each on a thread of its own through
  // the one open handle (see read_parts.h).
  const char* path = nullptr;
  // The parts such a data pass reads in, and the stretches that the scan
  // counts the data lines in before it: 0 for as many as the file's size
  // and the machine's processors make worth it; otherwise this many (at
  // most SplitPoints::kMostParts), whatever the size and the processors.
  int parts = 0;
};

// What a test does and learns in the course of a read, where production
// reads have nothing (see vxformat_testing).
class ReadHooks {
 public:
  virtual ~ReadHooks() = default;
  // Run on the open file between the passes, where a test changes the
  // file as another program might; in a read watched in parts, between
  // the data pass and the walk of part 0.
  virtual void BetweenPasses(std::FILE* file) = 0;
  // How many parts the data pass read in: 1 when it read the file in one.
  virtual void PartsRead(int parts) = 0;
  // How many stretches the scan counted the data lines in, each on a
  // thread of its own: 1 when it counted them in one.
  virtual void StretchesCounted(int stretches) = 0;
  // Whether a part's read of the file at this offset fails, as a disk may
  // fail one read.
  virtual bool PartReadFails(std::uint64_t /*offset*/) { return false; }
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
                             ColumnArrays& columns, const ReaderTuning& tuning,
                             ReadHooks* hooks = nullptr);

}  // namespace vxformat::internal

#endif  // VX_FORMAT_READER_TUNING_H
