// A data file read as an import reads it: the header scan, the column
// arrays at their final length, then the data pass over the same open file.
// The import, vxtxt, the tests and the fuzz target all read through here,
// so that each of them sees what the filter sees.
#ifndef VX_FORMAT_IMPORT_READ_H
#define VX_FORMAT_IMPORT_READ_H

#include <cstddef>
#include <cstdio>

#include "vxformat/column_arrays.h"
#include "vxformat/datafile.h"
#include "vxformat/read_observer.h"

namespace vxformat {

// How a read ended. Each caller tells these apart for its own messages;
// more outcomes may join, so a caller names the ones it handles.
enum class ReadOutcome {
  kRead,              // both passes ran
  kNotInFormat,       // the first line failed its test; no title was written
  kTooManyDataLines,  // more data lines than dataLineCount can hold
  kNoMemory,          // the column arrays could not be allocated
  // A read failed before the end of the file, or the file could not be
  // read again from its start (a pipe): what was read is not the file.
  kReadError,
};

struct ReadResult {
  ReadOutcome outcome;

  bool ok() const { return outcome == ReadOutcome::kRead; }
};

// `file` is open for binary reading at its start. Every title field of
// `info` starts as `unwrittenTitle`, so that one that no line writes holds
// the caller's choice. On kRead, `info` holds the findings and `columns`
// the values of info.dataLineCount rows: the rows the data pass found,
// which are fewer than the scan counted when the file shrank meanwhile, and
// none beyond the count when it grew. On kTooManyDataLines and kNoMemory
// `info` holds the scan's findings and `columns` no array; on kReadError
// neither holds anything usable. The file stays open.
ReadResult ReadDataFile(std::FILE* file, const char* unwrittenTitle, HeaderInfo& info,
                        ColumnArrays& columns);

// The same read, with every piece of both passes shown to `observer` as the
// read meets it (see read_observer.h); what is read stays the same.
ReadResult ReadDataFile(std::FILE* file, const char* unwrittenTitle, HeaderInfo& info,
                        ColumnArrays& columns, ReadObserver& observer);

// The same watched read of the file that `path` names: an observer that
// has part observers may then be shown a regular file's pieces in parts,
// on threads of their own, after both passes (see read_observer.h).
ReadResult ReadDataFile(std::FILE* file, const char* unwrittenTitle, HeaderInfo& info,
                        ColumnArrays& columns, ReadObserver& observer, const char* path);

// The same read of the file that `path` names: the data pass of a large
// file may then read it in parts, each on a thread of its own, all through
// `file`'s one open handle (the name is not opened again, so a file put
// under it meanwhile is never read); what is read stays the same.
ReadResult ReadDataFile(std::FILE* file, const char* unwrittenTitle, HeaderInfo& info,
                        ColumnArrays& columns, const char* path);

}  // namespace vxformat

#endif  // VX_FORMAT_IMPORT_READ_H
