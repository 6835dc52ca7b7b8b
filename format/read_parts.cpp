#include "read_parts.h"

#include "line_reader.h"
#include "stream_seek.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <exception>
#include <thread>

namespace vxformat_internal {

namespace {

// What tells the file a stream reads from another file under its name.
struct FileIdentity {
  std::uint64_t bytes;
  std::uint64_t device;
  std::uint64_t number;
  std::int64_t modified;

  bool operator==(const FileIdentity& other) const {
    return bytes == other.bytes && device == other.device && number == other.number &&
           modified == other.modified;
  }
};

// False for anything but a regular file, which alone can be read again at
// any place.
bool IdentifyRegularFile(std::FILE* file, FileIdentity& identity) {
#ifdef _WIN32
  // The C runtime gives no file number here (it is 0). It opens files
  // without delete sharing, so that no other file can take the name of one
  // that is open: the size and the time only guard against a change.
  struct _stati64 status;
  if (_fstati64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG)
    return false;
#else
  struct stat status;
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode))
    return false;
#endif
  identity = {static_cast<std::uint64_t>(status.st_size), static_cast<std::uint64_t>(status.st_dev),
              static_cast<std::uint64_t>(status.st_ino),
              static_cast<std::int64_t>(status.st_mtime)};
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

// What every part reads with.
struct PartContext {
  const char* path;
  FileIdentity identity;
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
  std::FILE* file = std::fopen(context.path, "rb");
  if (file == nullptr)
    return;
  FileIdentity identity;
  if (IdentifyRegularFile(file, identity) && identity == context.identity &&
      SeekTo(file, part.begin)) {
    LineReader reader(file, context.blockBytes, part.bytes);
    const ColumnArrays& c = *context.columns;
    part.stored = ReadDataLinesFrom(reader, c.x() + part.firstRow, c.y() + part.firstRow,
                                    context.hasZ ? c.z() + part.firstRow : nullptr, context.hasZ,
                                    part.rows, *context.tuning);
    part.exact = (IsLast(part) || ReadAllOfPart(reader, part)) && !std::ferror(file);
  }
  std::fclose(file);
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
  FileIdentity identity;
  if (tuning.observer != nullptr || tuning.path == nullptr || tuning.partBytes == 0 ||
      !IdentifyRegularFile(file, identity) || std::ftell(file) != 0)
    return;
  std::uint64_t parts = identity.bytes / tuning.partBytes;
  const unsigned processors = std::thread::hardware_concurrency();
  if (parts > processors)
    parts = processors;
  if (parts > static_cast<std::uint64_t>(SplitPoints::kMostParts))
    parts = SplitPoints::kMostParts;
  if (parts >= 2)
    splits.Aim(identity.bytes, static_cast<int>(parts));
}

bool ReadDataLinesInParts(std::FILE* file, const SplitPoints& splits, ColumnArrays& columns,
                          bool hasZ, const ReaderTuning& tuning, std::size_t& rows) {
  const int count = splits.count() + 1;
  Part parts[SplitPoints::kMostParts];
  PartContext context{
      tuning.path, {}, &columns, hasZ, tuning.blockBytes / static_cast<std::size_t>(count),
      &tuning};
  if (count < 2 || !IdentifyRegularFile(file, context.identity) ||
      !CutParts(splits, columns.rows(), parts) || !RunParts(context, parts, count))
    return false;
  for (int k = 0; k < count; ++k) {
    if (!parts[k].exact)
      return false;
  }
  rows = parts[count - 1].firstRow + parts[count - 1].stored;
  return true;
}

}  // namespace vxformat_internal
