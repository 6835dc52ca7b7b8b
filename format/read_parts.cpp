#include "read_parts.h"

#include "line_reader.h"
#include "positional_read.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <exception>
#include <thread>

namespace vxformat_internal {

namespace {

// A regular file, which alone can be read again at any place, and its size.
bool RegularFileBytes(std::FILE* file, std::uint64_t& bytes) {
#ifdef _WIN32
  struct _stati64 status;
  if (_fstati64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG)
    return false;
#else
  struct stat status;
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode))
    return false;
#endif
  bytes = static_cast<std::uint64_t>(status.st_size);
  return true;
}

struct Part {
  std::uint64_t begin = 0;
  std::uint64_t bytes = 0;  // LineReader::kWholeFile for the last part
  std::size_t firstRow = 0;
  // The rows the scan counted in the part; for the last, the room left.
  std::size_t rows = 0;
  std::size_t stored = 0;
  bool exact = false;  // read as the pass in one piece reads these bytes
};

// What every part reads with: the one open handle of the file that the
// scan read, so that no part opens the file's name again and meets another
// file that took the name meanwhile.
struct PartContext {
  const PositionalRead* source;
  const ColumnArrays* columns;
  bool hasZ;
  std::size_t blockBytes;
  const ReaderTuning* tuning;
};

bool IsLast(const Part& part) {
  return part.bytes == LineReader::kWholeFile;
}

// The rows of a part that is not the last, and only they, then its whole
// range: a row more, or a range that ends otherwise, is a file that is not
// the one the scan counted.
bool ReadAllOfPart(LineReader& reader, const Part& part) {
  return part.stored == part.rows && reader.CountNumericPieces(1) == 0 &&
         reader.EndedOnLineFeedAtLimit();
}

void ReadPart(const PartContext& context, Part& part) noexcept {
  LineReader reader(*context.source, part.begin, context.blockBytes, part.bytes);
  const ColumnArrays& c = *context.columns;
  part.stored = ReadDataLinesFrom(reader, c.x() + part.firstRow, c.y() + part.firstRow,
                                  context.hasZ ? c.z() + part.firstRow : nullptr, context.hasZ,
                                  part.rows, *context.tuning);
  part.exact = (IsLast(part) || ReadAllOfPart(reader, part)) && !reader.ReadFailed();
}

// The parts between the split points; false when the points do not fit
// the arrays.
bool CutParts(const SplitPoints& splits, std::size_t capacity, Part* parts) {
  const int last = splits.count();
  for (int k = 0; k <= last; ++k) {
    Part& part = parts[k];
    part.begin = k == 0 ? 0 : splits[k - 1].offset;
    part.firstRow = k == 0 ? 0 : splits[k - 1].linesBefore;
    if (part.firstRow > capacity)
      return false;
    if (k == last) {
      part.bytes = LineReader::kWholeFile;
      part.rows = capacity - part.firstRow;
    } else {
      part.bytes = splits[k].offset - part.begin;
      part.rows = splits[k].linesBefore - part.firstRow;
    }
  }
  return true;
}

// Reads parts 1.. on threads of their own and part 0 on the caller's;
// false when a thread could not start. Joins every thread it started.
bool RunParts(const PartContext& context, Part* parts, int count) {
  std::thread threads[SplitPoints::kMostParts - 1];
  int started = 0;
  try {
    for (; started < count - 1; ++started)
      threads[started] = std::thread(ReadPart, std::cref(context), std::ref(parts[started + 1]));
  } catch (const std::exception&) {
    // Too many threads in the process, or no memory for one.
  }
  const bool allStarted = started == count - 1;
  if (allStarted)
    ReadPart(context, parts[0]);
  for (int t = 0; t < started; ++t)
    threads[t].join();
  return allStarted;
}

}  // namespace

void AimSplits(std::FILE* file, const ReaderTuning& tuning, SplitPoints& splits) {
  splits.Aim(0, 0);
  std::uint64_t bytes = 0;
  if (tuning.observer != nullptr || tuning.path == nullptr || tuning.partBytes == 0 ||
      !RegularFileBytes(file, bytes) || std::ftell(file) != 0)
    return;
  std::uint64_t parts = bytes / tuning.partBytes;
  const unsigned processors = std::thread::hardware_concurrency();
  if (parts > processors)
    parts = processors;
  if (parts > static_cast<std::uint64_t>(SplitPoints::kMostParts))
    parts = SplitPoints::kMostParts;
  if (parts >= 2)
    splits.Aim(bytes, static_cast<int>(parts));
}

bool ReadDataLinesInParts(std::FILE* file, const SplitPoints& splits, ColumnArrays& columns,
                          bool hasZ, const ReaderTuning& tuning, std::size_t& rows) {
  const int count = splits.count() + 1;
  Part parts[SplitPoints::kMostParts];
  std::uint64_t bytes = 0;
  if (count < 2 || !RegularFileBytes(file, bytes) || !CutParts(splits, columns.rows(), parts))
    return false;
  const PositionalRead source(file, tuning.partReadFails);
  const PartContext context{&source, &columns, hasZ,
                            tuning.blockBytes / static_cast<std::size_t>(count), &tuning};
  if (!RunParts(context, parts, count))
    return false;
  for (int k = 0; k < count; ++k) {
    if (!parts[k].exact)
      return false;
  }
  rows = parts[count - 1].firstRow + parts[count - 1].stored;
  return true;
}

}  // namespace vxformat_internal
