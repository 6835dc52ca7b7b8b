#include "read_parts.h"

#include "line_reader.h"
#include "regular_file.h"
#include "positional_read.h"
#include "processors.h"
#include "run_on_threads.h"
#include "vxformat/file_access.h"

#include <cassert>

namespace vxformat::internal {

namespace {

// Below this many bytes a thread costs more than it saves; a part may be
// smaller, so that the threads that read faster take more parts.
constexpr std::uint64_t kThreadBytes = 8 * 1024 * 1024;
constexpr std::uint64_t kPartBytes = 4 * 1024 * 1024;
constexpr std::uint64_t kPartsPerThread = 4;

struct Part : PartRange {
  std::size_t stored = 0;
  bool exact = false;  // read as the pass in one piece reads these bytes
  bool readFailed = false;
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
  part.readFailed = reader.ReadFailed();
  part.exact = (IsLast(part) || ReadAllOfPart(reader, part)) && !part.readFailed;
}

// Reads the parts on the threads that the split points were aimed for,
// each thread taking the next part that none has taken.
void RunParts(const PartContext& context, Part* parts, int count, int threads,
              AfterPartRead* after) {
  RunShares<kMostReaderThreads>(threads, count, [&context, parts, after](int k) {
    ReadPart(context, parts[k]);
    if (after != nullptr)
      after->PartRead(k, parts[k].stored, parts[k].exact);
  });
}

std::uint64_t Least(std::uint64_t a, std::uint64_t b) {
  return a < b ? a : b;
}

// As many threads as the file's size makes worth it and the processors that
// the process may use let, each with a few parts; one processor, or a
// small file, reads in one piece.
void AimByFile(std::uint64_t fileBytes, SplitPoints& splits) {
  const std::uint64_t threads = Least(Least(fileBytes / kThreadBytes, UsableProcessors()),
                                      static_cast<std::uint64_t>(kMostReaderThreads));
  if (threads < 2)
    return;
  const std::uint64_t parts = Least(Least(fileBytes / kPartBytes, threads * kPartsPerThread),
                                    static_cast<std::uint64_t>(SplitPoints::kMostParts));
  splits.Aim(fileBytes, static_cast<int>(parts), static_cast<int>(threads));
}

}  // namespace

bool CutParts(const SplitPoints& splits, std::size_t capacity, PartRange* parts) {
  const int last = splits.count();
  for (int k = 0; k <= last; ++k) {
    PartRange& part = parts[k];
    part.begin = k == 0 ? 0 : splits[k - 1].offset;
    part.firstRow = k == 0 ? 0 : splits[k - 1].linesBefore;
    if (part.firstRow > capacity)
      return false;
    if (k == last) {
      part.bytes = LineReader::kWholeFile;
      part.rows = capacity - part.firstRow;
    } else {
      // The points lie in file order, each after the part's start.
      assert(splits[k].offset > part.begin && splits[k].linesBefore >= part.firstRow);
      part.bytes = splits[k].offset - part.begin;
      part.rows = splits[k].linesBefore - part.firstRow;
    }
  }
  return true;
}

void AimSplits(std::FILE* file, const ReaderTuning& tuning, SplitPoints& splits) {
  splits.Aim(0, 0, 1);
  std::uint64_t bytes = 0;
  if (tuning.observer != nullptr || tuning.path == nullptr || !RegularFileBytes(file, bytes) ||
      std::ftell(file) != 0)
    return;
  if (tuning.parts == 0) {
    AimByFile(bytes, splits);
    return;
  }
  // The parts a test asks for, on as many threads as the processors let.
  const std::uint64_t parts = Least(static_cast<std::uint64_t>(tuning.parts),
                                    static_cast<std::uint64_t>(SplitPoints::kMostParts));
  const std::uint64_t threads =
      Least(Least(parts, UsableProcessors()), static_cast<std::uint64_t>(kMostReaderThreads));
  if (parts >= 2)
    splits.Aim(bytes, static_cast<int>(parts), static_cast<int>(threads));
}

PartsOutcome ReadDataLinesInParts(std::FILE* file, const SplitPoints& splits, ColumnArrays& columns,
                                  std::size_t capacity, bool hasZ, const ReaderTuning& tuning,
                                  ReadHooks* hooks, std::size_t& rows, AfterPartRead* after) {
  const int count = splits.count() + 1;
  PartRange ranges[SplitPoints::kMostParts];
  if (count < 2 || !IsRegularFile(file) || !CutParts(splits, capacity, ranges))
    return PartsOutcome::kNotInParts;
  Part parts[SplitPoints::kMostParts];
  for (int k = 0; k < count; ++k)
    static_cast<PartRange&>(parts[k]) = ranges[k];
  const PositionalRead source(file, hooks);
  const int threads = splits.ThreadsFor(count);
  const PartContext context{&source, &columns, hasZ, BlockBytesOfEach(tuning.blockBytes, threads),
                            &tuning};
  RunParts(context, parts, count, threads, after);
  PartsOutcome outcome = PartsOutcome::kRead;
  for (int k = 0; k < count; ++k) {
    if (parts[k].readFailed)
      return PartsOutcome::kNotInParts;
    if (!parts[k].exact)
      outcome = PartsOutcome::kNotAsCounted;
  }
  rows = parts[count - 1].firstRow + parts[count - 1].stored;
  assert(outcome != PartsOutcome::kRead || rows <= capacity);
  return outcome;
}

}  // namespace vxformat::internal
