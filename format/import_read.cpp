#include "import_read.h"

#include "datafile_tuning.h"
#include "read_parts.h"

namespace vxformat_internal {

namespace {

// The rows a file had when the data pass read it are the rows there are: a
// file that shrank after the scan must not pass off zeros as its data.
void KeepRowsFound(HeaderInfo& info, ColumnArrays& columns, std::size_t rows) {
  if (rows >= static_cast<std::size_t>(info.dataLineCount))
    return;
  info.dataLineCount = static_cast<std::int32_t>(rows);
  columns.Shorten(rows);
  if (rows == 0) {
    info.hasZ = false;
    info.valueCount = 2;
  }
}

ReadResult ReadError(ColumnArrays& columns) {
  columns.Free();
  return {ReadOutcome::kReadError, 0};
}

}  // namespace

// Both passes stop at a short read; only the stream's error indicator
// tells a failed read from the end of the file.
ReadResult ReadDataFileTuned(std::FILE* file, const char* unwrittenTitle, HeaderInfo& info,
                             ColumnArrays& columns, const ReaderTuning& tuning) {
  columns.Free();
  StartTitles(info, unwrittenTitle);
  std::clearerr(file);
  SplitPoints splits;
  AimSplits(file, tuning, splits);
  const int inFormat = ScanHeaderTuned(file, info, tuning, &splits);
  if (std::ferror(file))
    return ReadError(columns);
  if (inFormat != 1)
    return {ReadOutcome::kNotInFormat, 0};
  if (!columns.AllocateFor(info)) {
    return {info.dataLineCountOverflow ? ReadOutcome::kTooManyDataLines : ReadOutcome::kNoMemory,
            0};
  }
  if (tuning.betweenPasses)
    tuning.betweenPasses(file);
  // rewind says nothing when the file cannot go back, as a pipe cannot.
  if (std::fseek(file, 0, SEEK_SET) != 0)
    return ReadError(columns);
  // A count that overflowed has no arrays: no read in parts gets here then.
  std::size_t rows = 0;
  const bool inParts = ReadDataLinesInParts(file, splits, columns, info.hasZ, tuning, rows);
  if (tuning.partsRead != nullptr)
    *tuning.partsRead = inParts ? splits.count() + 1 : 1;
  if (!inParts) {
    // The parts read at offsets of their own, which may have moved the
    // handle under the stream.
    if (std::fseek(file, 0, SEEK_SET) != 0)
      return ReadError(columns);
    rows = ReadDataLinesTuned(file, columns.x(), columns.y(), columns.z(), info.hasZ,
                              columns.rows(), tuning);
    if (std::ferror(file))
      return ReadError(columns);
  }
  KeepRowsFound(info, columns, rows);
  return {ReadOutcome::kRead, rows};
}

}  // namespace vxformat_internal

ReadResult ReadDataFile(std::FILE* file, const char* unwrittenTitle, HeaderInfo& info,
                        ColumnArrays& columns) {
  return vxformat_internal::ReadDataFileTuned(file, unwrittenTitle, info, columns,
                                              vxformat_internal::ReaderTuning());
}

ReadResult ReadDataFile(std::FILE* file, const char* unwrittenTitle, HeaderInfo& info,
                        ColumnArrays& columns, ReadObserver& observer) {
  vxformat_internal::ReaderTuning tuning;
  tuning.observer = &observer;
  return vxformat_internal::ReadDataFileTuned(file, unwrittenTitle, info, columns, tuning);
}

ReadResult ReadDataFile(std::FILE* file, const char* unwrittenTitle, HeaderInfo& info,
                        ColumnArrays& columns, const char* path) {
  vxformat_internal::ReaderTuning tuning;
  tuning.path = path;
  return vxformat_internal::ReadDataFileTuned(file, unwrittenTitle, info, columns, tuning);
}
