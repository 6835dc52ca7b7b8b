#include "count_in_stretches.h"

#include "byte_search.h"
#include "line_reader.h"
#include "positional_read.h"
#include "regular_file.h"
#include "run_on_threads.h"

#include <memory>
#include <new>

namespace vxformat::internal {

namespace {

// How far past a target a line start is sought: a line longer than this
// that crosses the target leaves the stretch before it whole.
constexpr std::size_t kLineStartSearch = 64 * 1024;
constexpr std::size_t kFirstLineStartSearch = 4 * 1024;

struct Stretch {
  std::uint64_t begin = 0;
  std::uint64_t bytes = LineReader::kWholeFile;  // so for the last stretch
  std::size_t count = 0;
  bool exact = false;  // counted as the count in one piece counts these bytes
};

// What every stretch counts with: the one open handle of the file that the
// scan reads, as the data pass's parts read it, so that no stretch opens
// the file's name again and counts another file that took the name.
struct StretchContext {
  const PositionalRead* source;
  std::size_t blockBytes;
  std::size_t most;
};

// The first line start at or after `target` (at least 1): the byte after
// the first LF from target - 1 on. 0 when none lies near, or the read
// fails. The usual line is short: a small read finds its end, and only a
// long line costs the whole search (every read a wait of its own under
// wine, and the stretches wait for all of them).
std::uint64_t LineStartFrom(const PositionalRead& source, std::uint64_t target, char* buffer) {
  std::size_t searched = 0;
  for (std::size_t window = kFirstLineStartSearch;; window = kLineStartSearch) {
    std::size_t got = 0;
    if (!source.ReadAt(target - 1 + searched, buffer + searched, window - searched, got))
      return 0;
    const char* lineFeed = FindByte(buffer + searched, got, '\n');
    if (lineFeed != nullptr)
      return target + static_cast<std::uint64_t>(lineFeed - buffer);
    searched += got;
    if (searched < window || window == kLineStartSearch)
      return 0;
  }
}

// The stretches from `start` on: a stretch begins at the line start that
// follows each target beyond the stretch before, where one lies near it
// and before the end of the file. Returns their number.
int CutStretches(const PositionalRead& source, std::uint64_t start, std::uint64_t fileBytes,
                 const SplitPoints& splits, Stretch* stretches) {
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kLineStartSearch]);
  int count = 1;
  stretches[0].begin = start;
  for (int k = 0; buffer != nullptr && k < splits.targetCount(); ++k) {
    Stretch& last = stretches[count - 1];
    if (splits.target(k) <= last.begin)
      continue;
    const std::uint64_t lineStart = LineStartFrom(source, splits.target(k), buffer.get());
    if (lineStart == 0 || lineStart >= fileBytes)
      continue;
    last.bytes = lineStart - last.begin;
    stretches[count++].begin = lineStart;
  }
  return count;
}

bool IsLast(const Stretch& stretch) {
  return stretch.bytes == LineReader::kWholeFile;
}

void CountStretch(const StretchContext& context, Stretch& stretch) noexcept {
  LineReader reader(*context.source, stretch.begin, context.blockBytes, stretch.bytes);
  stretch.count = reader.CountNumericPieces(context.most);
  stretch.exact = (IsLast(stretch) || reader.EndedOnLineFeedAtLimit()) && !reader.ReadFailed();
}

}  // namespace

bool CountNumericInStretches(std::FILE* file, std::uint64_t start, const ReaderTuning& tuning,
                             std::size_t most, std::size_t linesBefore, SplitPoints& splits,
                             std::size_t& count) {
  std::uint64_t fileBytes = 0;
  if (splits.targetCount() == 0 || tuning.path == nullptr || !RegularFileBytes(file, fileBytes))
    return false;
  const PositionalRead source(file);
  StretchContext context{&source, 0, most};
  Stretch stretches[SplitPoints::kMostParts];
  const int stretchCount = CutStretches(source, start, fileBytes, splits, stretches);
  if (stretchCount < 2)
    return false;
  const int threads = splits.ThreadsFor(stretchCount);
  context.blockBytes = BlockBytesOfEach(tuning.blockBytes, threads);
  RunShares<kMostReaderThreads>(threads, stretchCount, [&context, &stretches](int k) {
    CountStretch(context, stretches[k]);
  });
  std::size_t total = 0;
  for (int k = 0; k < stretchCount; ++k) {
    if (!stretches[k].exact)
      return false;
    total += stretches[k].count;
  }
  std::size_t before = linesBefore;
  for (int k = 1; k < stretchCount; ++k) {
    before += stretches[k - 1].count;
    splits.Record(stretches[k].begin, before);
  }
  splits.NoteCountedIn(stretchCount);
  count = total < most ? total : most;
  return true;
}

}  // namespace vxformat::internal
