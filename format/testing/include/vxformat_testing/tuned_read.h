// For tests only: the read of a data file with its limits and choices set
// by the test, and the two passes on their own. Only test programs link
// vxformat_testing; the filter and the tools read through vxformat's public
// headers. White-box tests of the reader's parts include its own headers
// (from format/src), which this library puts on their include path.
#ifndef VX_FORMAT_TESTING_TUNED_READ_H
#define VX_FORMAT_TESTING_TUNED_READ_H

#include "vxformat/column_arrays.h"
#include "vxformat/datafile.h"
#include "vxformat/import_read.h"
#include "vxformat/read_observer.h"

#include "reader_tuning.h"
#include "regular_lines.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace vxformat_testing {

using vxformat::internal::LineParser;

struct ReadSettings {
  // Bytes a read takes at a time: small ones cross many block boundaries.
  std::size_t blockBytes = vxformat::internal::kDefaultBlockBytes;
  // The count limit, reachable without a file of several gigabytes.
  std::int32_t maxDataLineCount = INT32_MAX;
  // Shown every piece of both passes when set; an observed read takes no
  // fast path.
  vxformat::ReadObserver* observer = nullptr;
  // How the data pass reads regular lines; each parser in turn.
  LineParser lineParser = vxformat::internal::BestLineParser();
  // Run on the open file between the passes, to change it as another
  // program might.
  std::function<void(std::FILE*)> betweenPasses;
  // With a name, the scan's count and the data pass of an unobserved read
  // of a regular file may read it in parts, through the file's one open
  // handle.
  const char* path = nullptr;
  // How many parts it then reads in (and the scan counts in), where the file can be cut so: 0 as a
  // read of the filter chooses (by the file's size and the processors), 1
  // for one piece, up to 64 whatever the size and the machine (on as many
  // threads as the processors let).
  int parts = 0;
  // When set, told how many parts the data pass read in: 1 when it read
  // the file in one piece.
  int* partsRead = nullptr;
  // When set, told how many stretches the scan counted the data lines in,
  // each on a thread of its own (as many as the parts, where the file can
  // be cut so): 1 when it counted them in one.
  int* stretchesCounted = nullptr;
  // When set, a part's read of the file at an offset for which it is true
  // fails, as a disk may fail one read.
  std::function<bool(std::uint64_t offset)> partReadFails;
};

// ReadDataFile (import_read.h) with these settings.
vxformat::ReadResult ReadDataFile(std::FILE* file, const char* unwrittenTitle,
                                  vxformat::HeaderInfo& info, vxformat::ColumnArrays& columns,
                                  const ReadSettings& settings = {});

// The first pass alone. `file` is open for binary reading at its start;
// with a path, it counts in stretches as a read in parts would.
// Returns 1 when the file is in the format, 0 when it is not (no title is
// written).
int ScanHeader(std::FILE* file, vxformat::HeaderInfo& info, const ReadSettings& settings = {});

// The second pass alone, over a file that ScanHeader accepted: returns to
// the start and stores the values of each data line, in file order, at most
// rowCapacity rows (zColumn only when hasZ is set). Returns the rows stored.
std::size_t ReadDataLines(std::FILE* file, double* xColumn, double* yColumn, double* zColumn,
                          bool hasZ, std::size_t rowCapacity, const ReadSettings& settings = {});

}  // namespace vxformat_testing

#endif  // VX_FORMAT_TESTING_TUNED_READ_H
