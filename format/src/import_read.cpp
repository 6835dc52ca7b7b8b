#include "vxformat/import_read.h"

#include "read_parts.h"
#include "reader_tuning.h"
#include "watched_parts.h"

namespace vxformat {

namespace internal {

namespace {

// The rows a file had when the data pass read it are the rows there are: a
// file that shrank after the scan must not pass off zeros as its data.
void KeepRowsFound(HeaderInfo& info, std::size_t rows) {
  if (rows >= static_cast<std::size_t>(info.dataLineCount))
    return;
  info.dataLineCount = static_cast<std::int32_t>(rows);
  if (rows == 0) {
    info.hasZ = false;
    info.valueCount = 2;
  }
}

ReadResult ReadError(ColumnArrays& columns) {
  columns.Free();
  return {ReadOutcome::kReadError};
}

}  // namespace

// Both passes stop at a short read; only the stream's error indicator
// tells a failed read from the end of the file.
ReadResult ReadDataFileTuned(std::FILE* file, const char* unwrittenTitle, HeaderInfo& info,
                             ColumnArrays& columns, const ReaderTuning& tuning, ReadHooks* hooks) {
  ReadResult watched{ReadOutcome::kRead};
  if (tuning.observer != nullptr &&
      ReadWatchedInParts(file, unwrittenTitle, info, columns, tuning, hooks, watched))
    return watched;
  columns.Free();
  StartTitles(info, unwrittenTitle);
  std::clearerr(file);
  SplitPoints splits;
  AimSplits(file, tuning, splits);
  const int inFormat = ScanHeaderTuned(file, info, tuning, &splits);
  if (std::ferror(file))
    return ReadError(columns);
  if (hooks != nullptr)
    hooks->StretchesCounted(splits.countedIn());
  if (inFormat != 1)
    return {ReadOutcome::kNotInFormat};
  if (!columns.AllocateFor(info))
    return {info.dataLineCountOverflow ? ReadOutcome::kTooManyDataLines : ReadOutcome::kNoMemory};
  if (hooks != nullptr)
    hooks->BetweenPasses(file);
  // rewind says nothing when the file cannot go back, as a pipe cannot.
  if (std::fseek(file, 0, SEEK_SET) != 0)
    return ReadError(columns);
  // The arrays hold the rows the scan counted; a count that overflowed has
  // no arrays, so no read in parts gets here then.
  const std::size_t capacity = static_cast<std::size_t>(info.dataLineCount);
  std::size_t rows = 0;
  const bool inParts = ReadDataLinesInParts(file, splits, columns, capacity, info.hasZ, tuning,
                                            hooks, rows) == PartsOutcome::kRead;
  if (hooks != nullptr)
    hooks->PartsRead(inParts ? splits.count() + 1 : 1);
  if (!inParts) {
    // The parts' reads at offsets of their own leave the stream's handle
    // where they found it, at the start.
    rows = ReadDataLinesTuned(file, columns.x(), columns.y(), columns.z(), info.hasZ, capacity,
                              tuning);
    if (std::ferror(file))
      return ReadError(columns);
  }
  KeepRowsFound(info, rows);
  return {ReadOutcome::kRead};
}

}  // namespace internal

ReadResult ReadDataFile(std::FILE* file, const char* unwrittenTitle, HeaderInfo& info,
                        ColumnArrays& columns) {
  return internal::ReadDataFileTuned(file, unwrittenTitle, info, columns, internal::ReaderTuning());
}

ReadResult ReadDataFile(std::FILE* file, const char* unwrittenTitle, HeaderInfo& info,
                        ColumnArrays& columns, ReadObserver& observer) {
  internal::ReaderTuning tuning;
  tuning.observer = &observer;
  return internal::ReadDataFileTuned(file, unwrittenTitle, info, columns, tuning);
}

ReadResult ReadDataFile(std::FILE* file, const char* unwrittenTitle, HeaderInfo& info,
                        ColumnArrays& columns, ReadObserver& observer, const char* path) {
  internal::ReaderTuning tuning;
  tuning.observer = &observer;
  tuning.path = path;
  return internal::ReadDataFileTuned(file, unwrittenTitle, info, columns, tuning);
}

ReadResult ReadDataFile(std::FILE* file, const char* unwrittenTitle, HeaderInfo& info,
                        ColumnArrays& columns, const char* path) {
  internal::ReaderTuning tuning;
  tuning.path = path;
  return internal::ReadDataFileTuned(file, unwrittenTitle, info, columns, tuning);
}

}  // namespace vxformat
