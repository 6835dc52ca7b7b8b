// A data file's rows as an import reads them, a few at a time: the header
// scan as the import makes it (which counts the rows), then the data pass
// over the same open file in as many calls as the caller likes, each
// storing the next rows into the caller's small buffers. The rows and their
// values are exactly those of ReadDataFile (import_read.h), never more than
// the scan counted, so a writer of a file of any length needs no more
// memory than its buffers.
#ifndef VX_FORMAT_ROW_STREAM_H
#define VX_FORMAT_ROW_STREAM_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "vxformat/datafile.h"
#include "vxformat/import_read.h"

namespace vxformat {

namespace internal {
struct ReaderTuning;
}

// How many processors this process may use (its affinity, not the
// machine's count; at least 1): the threads worth giving to work on rows.
unsigned UsableProcessors();

class RowStream {
 public:
  // `file` is open for binary reading at its start and stays open, the
  // caller's, for the stream's life. With `path`, the file's name, the scan
  // of a large file counts its lines in stretches on threads, as the
  // import's does (the name is never opened).
  explicit RowStream(std::FILE* file, const char* path = nullptr);
  // The same with a test's settings.
  RowStream(std::FILE* file, const internal::ReaderTuning& tuning);
  ~RowStream();
  RowStream(const RowStream&) = delete;
  RowStream& operator=(const RowStream&) = delete;

  // The header scan, every title field starting as `unwrittenTitle`, then
  // the file put back at its start for the rows. kRead when the rows can be
  // read (info.dataLineCount of them at most, none when the file has no
  // data line); kNotInFormat, kTooManyDataLines (no row is read then) or
  // kReadError (the file cannot be read, or read again from its start, as a
  // pipe cannot) as ReadDataFile tells them. Called once.
  ReadOutcome Start(const char* unwrittenTitle, HeaderInfo& info);

  // Stores the next rows, at most `most`, into x, y and (in files of three
  // values) z; returns how many. Fewer than `most` only at the end of the
  // rows: once the scan's count is read, or where the file ends early (it
  // shrank since the scan), or when a read fails (then failed()).
  std::size_t Read(double* x, double* y, double* z, std::size_t most);

  // A read of the data pass failed: the rows read are not the file's.
  bool failed() const;
  // The rows read so far.
  std::uint64_t rowsRead() const { return rowsRead_; }

 private:
  struct Pass;

  std::FILE* const file_;
  std::unique_ptr<internal::ReaderTuning> tuning_;
  std::unique_ptr<Pass> pass_;
  bool hasZ_ = false;
  std::uint64_t rowsLeft_ = 0;
  std::uint64_t rowsRead_ = 0;
};

}  // namespace vxformat

#endif  // VX_FORMAT_ROW_STREAM_H
