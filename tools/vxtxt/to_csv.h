// vxtxt to-csv: the rows an import reads, as CSV (RFC 4180: fields
// separated by commas, a field in double quotes when it holds a comma, a
// quote or a line break, records ended by CR LF), read a chunk at a time so
// that a file of any length needs the same memory, each chunk's text made
// on the processors the process may use and written in the rows' order.
#ifndef VX_TOOLS_VXTXT_TO_CSV_H
#define VX_TOOLS_VXTXT_TO_CSV_H

#include "vxformat/datafile.h"
#include "vxformat/row_stream.h"

#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CsvOfRows {
 public:
  // `rows` has started (RowStream::Start gave kRead, with `info`). The
  // column titles make the header row, a title no line wrote
  // (`unwrittenTitle`) an empty name; every number is the shortest text
  // that reads back to the same double. `processors`: the threads that may
  // work on it, the caller's among them. Its few megabytes of buffers are
  // allocated here: std::bad_alloc when they cannot be.
  CsvOfRows(vxformat::RowStream& rows, const vxformat::HeaderInfo& info, const char* unwrittenTitle,
            unsigned processors);
  ~CsvOfRows();
  CsvOfRows(const CsvOfRows&) = delete;
  CsvOfRows& operator=(const CsvOfRows&) = delete;

  // Reads the first rows, before anything is written: how many, 0 when the
  // file holds none (it has no data line, or shrank to none, or the read
  // failed: RowStream::failed()).
  std::size_t ReadFirst();
  // The header row and every row from the first on, then `out` flushed;
  // false when a write fails (errno tells why). A read that fails ends the
  // rows early: the stream's failed() tells it, and readError() its errno.
  bool Write(std::FILE* out);
  // The same text kept whole in `text`, for an OUT that names the file
  // being read, which may be opened only once every row is read; false
  // when there is no memory for it.
  bool Hold(std::string& text);
  int readError() const { return readError_; }

 private:
  struct Batch;
  class Team;
  class Writer;

  using Put = std::function<bool(const char* bytes, std::size_t size)>;

  bool WriterHasThread() const;
  std::size_t ReadInto(Batch& batch);
  std::string HeaderRow() const;
  bool PutAll(const Put& put);

  vxformat::RowStream& rows_;
  const vxformat::HeaderInfo& info_;
  const char* const unwrittenTitle_;
  const unsigned processors_;
  const int width_;
  std::vector<std::unique_ptr<Batch>> batches_;
  int readError_ = 0;
};

// Whether `path` names the file that `file` reads (on its volume, by its
// file number): a CSV written there would empty the file under the read.
bool NamesFileOf(const char* path, std::FILE* file);

#endif  // VX_TOOLS_VXTXT_TO_CSV_H
