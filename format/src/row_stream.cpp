#include "vxformat/row_stream.h"

#include "line_reader.h"
#include "processors.h"
#include "read_parts.h"
#include "reader_tuning.h"

#include <cassert>

namespace vxformat {

using internal::LineReader;
using internal::ReaderTuning;

unsigned UsableProcessors() {
  return internal::UsableProcessors();
}

// The data pass as the import's one-piece pass makes it: one line reader
// from the file's start, which each call takes up where the last one left.
struct RowStream::Pass {
  Pass(std::FILE* file, std::size_t blockBytes) : reader(file, blockBytes) {}
  LineReader reader;
};

RowStream::RowStream(std::FILE* file, const char* path)
    : file_(file), tuning_(std::make_unique<ReaderTuning>()) {
  tuning_->path = path;
}

RowStream::RowStream(std::FILE* file, const ReaderTuning& tuning)
    : file_(file), tuning_(std::make_unique<ReaderTuning>(tuning)) {
  // Rows read a few at a time are read by the fast pieces: no observer.
  tuning_->observer = nullptr;
}

RowStream::~RowStream() = default;

// The import's read up to its data pass (import_read.cpp), with no column
// arrays to allocate: a file whose count overflowed is refused as the
// import refuses it.
ReadOutcome RowStream::Start(const char* unwrittenTitle, HeaderInfo& info) {
  assert(pass_ == nullptr);
  StartTitles(info, unwrittenTitle);
  std::clearerr(file_);
  internal::SplitPoints splits;
  internal::AimSplits(file_, *tuning_, splits);
  const int inFormat = internal::ScanHeaderTuned(file_, info, *tuning_, &splits);
  if (std::ferror(file_))
    return ReadOutcome::kReadError;
  if (inFormat != 1)
    return ReadOutcome::kNotInFormat;
  if (info.dataLineCountOverflow)
    return ReadOutcome::kTooManyDataLines;
  if (std::fseek(file_, 0, SEEK_SET) != 0)
    return ReadOutcome::kReadError;
  pass_ = std::make_unique<Pass>(file_, tuning_->blockBytes);
  hasZ_ = info.hasZ;
  rowsLeft_ = static_cast<std::uint64_t>(info.dataLineCount);
  return ReadOutcome::kRead;
}

std::size_t RowStream::Read(double* x, double* y, double* z, std::size_t most) {
  assert(pass_ != nullptr);
  const std::size_t asked = rowsLeft_ < most ? static_cast<std::size_t>(rowsLeft_) : most;
  if (asked == 0)
    return 0;
  const std::size_t rows =
      internal::ReadDataLinesFrom(pass_->reader, x, y, z, hasZ_, asked, *tuning_);
  // A pass that stops short has met the end of what it can read: no later
  // call may read on past a failed read or a file that shrank.
  rowsLeft_ = rows < asked ? 0 : rowsLeft_ - rows;
  rowsRead_ += rows;
  return rows;
}

bool RowStream::failed() const {
  return pass_ != nullptr && std::ferror(file_) != 0;
}

}  // namespace vxformat
