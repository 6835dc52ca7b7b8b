#include "watched_parts.h"

#include "line_reader.h"
#include "line_rules.h"
#include "positional_read.h"
#include "read_parts.h"
#include "regular_file.h"
#include "run_on_threads.h"

#include <cassert>
#include <cstring>

namespace vxformat::internal {

namespace {

// Where a part's walk stands, from the part's start: at a line start.
struct WalkPoint {
  std::uint64_t offset = 0;      // of the next piece
  int pieces = 0;                // the pieces before it
  std::uint64_t linesEnded = 0;  // the lines they ended
  std::size_t dataLines = 0;     // the data lines among them
};

struct WatchedPart : PartRange {
  PartObserver* observer = nullptr;
  // The observer left the pieces from here on for the walk on the reader's
  // thread.
  bool leftSome = false;
  WalkPoint later;
  PartEnd end;
  std::int64_t endOfTextMark = -1;  // in the file
  bool readFailed = false;
  HeaderInfo titles{};  // what part 0's lines make of the titles
  bool walked = false;
};

struct WalkContext {
  const PositionalRead* source;
  const ColumnArrays* columns;
  int valueCount;
  std::size_t blockBytes;
};

bool IsDataKind(PieceKind kind) {
  return kind == PieceKind::kDataLine || kind == PieceKind::kTitleAndDataLine;
}

// The first data line decides the width as the scan decided it.
bool WidthAsStored(const WalkContext& context, const PieceView& piece) {
  return IsThreeValueLine(piece.text) == (context.valueCount == 3);
}

// Walks the part's pieces from `from` to the part's end. `first`: the walk
// on the part's own thread, which stops at the first piece that does not
// read as stored; the walk on the reader's thread of what the observer left
// for later goes on to the end.
void Walk(const WalkContext& context, WatchedPart& part, const WalkPoint& from,
          bool first) noexcept {
  const std::uint64_t start = part.begin + from.offset;
  const std::uint64_t limit = IsLast(part) ? LineReader::kWholeFile : part.bytes - from.offset;
  LineReader reader(*context.source, start, context.blockBytes, limit);
  const ColumnArrays& columns = *context.columns;
  // Part 0 holds the file's first lines, and no other part holds any of them.
  const bool header = part.begin == 0;
  WalkPoint at = from;
  bool agrees = true;
  PartEnd& end = part.end;
  PieceView piece{};
  while (reader.NextPiece(piece)) {
    piece.offset += start;
    piece.physicalLine += from.linesEnded;
    WalkPoint before = at;
    before.offset = piece.offset - part.begin;
    const int lineNumber = ++at.pieces;
    const int scanLine = header && lineNumber <= 4 ? lineNumber : 5;
    const PieceKind kind = ScanKind(scanLine, piece.text);
    if (scanLine <= 4)
      TakeLineTitle(part.titles, lineNumber, piece.text);
    double stored[3] = {0.0, 0.0, 0.0};
    const double* values = nullptr;
    std::size_t row = 0;
    if (IsDataKind(kind)) {
      const bool firstRow = part.firstRow + at.dataLines == 0;
      if (at.dataLines == part.rows || (firstRow && !WidthAsStored(context, piece))) {
        agrees = false;
        break;
      }
      row = part.firstRow + at.dataLines++;
      stored[0] = columns.x()[row];
      stored[1] = columns.y()[row];
      if (context.valueCount == 3)
        stored[2] = columns.z()[row];
      values = stored;
    } else if (kind == PieceKind::kFailedFirstLine) {
      agrees = false;
      break;
    }
    const PartObserver::Look look = part.observer->Piece(piece, lineNumber, kind, row, values);
    if (look == PartObserver::Look::kNotAsStored) {
      agrees = false;
      if (first)
        break;
    }
    if (look == PartObserver::Look::kLater && first && !part.leftSome) {
      assert(piece.pieceOfLine == 0);
      part.leftSome = true;
      part.later = before;
    }
    at.linesEnded += piece.endsLine ? 1 : 0;
    end.anyPiece = true;
    end.lastLine = piece.physicalLine;
    end.lastEndsLine = piece.endsLine;
    end.lastLineFeedAdded = piece.lineFeedAdded;
    end.lastEnd = piece.offset + piece.fileBytes;
  }
  part.readFailed = part.readFailed || reader.ReadFailed();
  agrees = agrees && !reader.ReadFailed() && at.dataLines == part.rows &&
           (IsLast(part) || reader.EndedOnLineFeedAtLimit());
  if (reader.EndOfTextMarkOffset() >= 0)
    part.endOfTextMark = static_cast<std::int64_t>(start) + reader.EndOfTextMarkOffset();
  end.pieces = at.pieces;
  end.linesEnded = at.linesEnded;
  end.agrees = first ? agrees : end.agrees && agrees;
}

bool SameTitles(const HeaderInfo& a, const HeaderInfo& b) {
  return std::strcmp(a.mainTitle, b.mainTitle) == 0 && std::strcmp(a.xTitle, b.xTitle) == 0 &&
         std::strcmp(a.yTitle, b.yTitle) == 0 && std::strcmp(a.zTitle, b.zTitle) == 0;
}

// Each part's walk, on the part's thread straight after its read, while
// its bytes and rows are fresh in the processor's caches. Part 0's thread
// runs the hooks' change between its passes.
class WalkAfterRead final : public AfterPartRead {
 public:
  WalkAfterRead(const WalkContext& context, WatchedPart* parts, std::FILE* file, ReadHooks* hooks)
      : context_(context), parts_(parts), file_(file), hooks_(hooks) {}

  void PartRead(int k, std::size_t stored, bool exact) noexcept override {
    WatchedPart& part = parts_[k];
    if (!exact)
      return;
    // The last part holds the rows left, as many as the data pass found.
    part.rows = stored;
    if (k == 0 && hooks_ != nullptr)
      hooks_->BetweenPasses(file_);
    Walk(context_, part, WalkPoint{}, true);
    part.walked = true;
  }

 private:
  const WalkContext& context_;
  WatchedPart* const parts_;
  std::FILE* const file_;
  ReadHooks* const hooks_;
};

// The data pass and each part's walk after it: in parts where the split
// points make them, otherwise in one piece on the caller's thread.
PartsOutcome ReadAndWalk(std::FILE* file, const SplitPoints& splits, const HeaderInfo& info,
                         ColumnArrays& columns, const ReaderTuning& unwatched, ReadHooks* hooks,
                         const WalkContext& context, WatchedPart* parts, std::size_t& rows) {
  const std::size_t capacity = static_cast<std::size_t>(info.dataLineCount);
  WalkAfterRead walk(context, parts, file, hooks);
  if (splits.count() > 0)
    return ReadDataLinesInParts(file, splits, columns, capacity, info.hasZ, unwatched, hooks, rows,
                                &walk);
  if (std::fseek(file, 0, SEEK_SET) != 0)
    return PartsOutcome::kNotInParts;
  rows = ReadDataLinesTuned(file, columns.x(), columns.y(), columns.z(), info.hasZ, capacity,
                            unwatched);
  if (std::ferror(file))
    return PartsOutcome::kNotInParts;
  walk.PartRead(0, rows, true);
  return PartsOutcome::kRead;
}

// Whether every part was walked and read as stored; `changed` when one did
// not, with no read failed.
bool Walked(const WatchedPart* parts, int count, bool& changed) {
  bool failed = false;
  changed = false;
  for (int k = 0; k < count; ++k) {
    failed = failed || parts[k].readFailed;
    changed = changed || !parts[k].walked || !parts[k].end.agrees;
  }
  changed = changed && !failed;
  return !failed && !changed;
}

// Leaves the file to the read that watches it piece by piece, from its
// start; true, with a read error, when the file cannot go back there.
bool GiveUp(std::FILE* file, ReadObserver& observer, ColumnArrays& columns, bool partsGiven,
            bool changed, ReadResult& result) {
  columns.Free();
  if (partsGiven || changed)
    observer.PartsDropped(changed);
  if (std::fseek(file, 0, SEEK_SET) != 0) {
    result = {ReadOutcome::kReadError};
    return true;
  }
  std::clearerr(file);
  return false;
}

}  // namespace

bool ReadWatchedInParts(std::FILE* file, const char* unwrittenTitle, HeaderInfo& info,
                        ColumnArrays& columns, const ReaderTuning& tuning, ReadHooks* hooks,
                        ReadResult& result) {
  ReadObserver& observer = *tuning.observer;
  std::uint64_t fileBytes = 0;
  if (tuning.path == nullptr || !RegularFileBytes(file, fileBytes) || std::ftell(file) != 0)
    return false;
  ReaderTuning unwatched = tuning;
  unwatched.observer = nullptr;
  SplitPoints splits;
  AimSplits(file, unwatched, splits);
  StartTitles(info, unwrittenTitle);
  std::clearerr(file);
  // Whatever the scan does not take as a file to read (one not in the
  // format, a count beyond the limit, no memory) the watched read tells.
  if (ScanHeaderTuned(file, info, unwatched, &splits) != 1 || std::ferror(file) ||
      !columns.AllocateFor(info))
    return GiveUp(file, observer, columns, false, false, result);
  const int count = splits.count() + 1;
  PartRange ranges[SplitPoints::kMostParts];
  WatchedPart parts[SplitPoints::kMostParts];
  if (!CutParts(splits, static_cast<std::size_t>(info.dataLineCount), ranges))
    return GiveUp(file, observer, columns, false, false, result);
  for (int k = 0; k < count; ++k) {
    static_cast<PartRange&>(parts[k]) = ranges[k];
    parts[k].observer = observer.PartObserverFor(k, count, info.valueCount);
    if (parts[k].observer == nullptr)
      return GiveUp(file, observer, columns, true, false, result);
  }
  StartTitles(parts[0].titles, unwrittenTitle);
  const PositionalRead source(file, hooks);
  const int threads = splits.ThreadsFor(count);
  const WalkContext context{&source, &columns, info.valueCount,
                            BlockBytesOfEach(tuning.blockBytes, threads)};
  std::size_t rows = 0;
  const PartsOutcome read =
      ReadAndWalk(file, splits, info, columns, unwatched, hooks, context, parts, rows);
  // A file that shrank after the scan stored fewer rows than it counted.
  const bool shrank = rows < static_cast<std::size_t>(info.dataLineCount);
  bool changed = false;
  if (read != PartsOutcome::kRead || shrank)
    return GiveUp(file, observer, columns, true, read == PartsOutcome::kNotAsCounted || shrank,
                  result);
  if (!Walked(parts, count, changed) || !SameTitles(parts[0].titles, info))
    return GiveUp(file, observer, columns, true, changed || !SameTitles(parts[0].titles, info),
                  result);

  if (parts[count - 1].endOfTextMark >= 0)
    observer.EndOfTextMark(static_cast<std::uint64_t>(parts[count - 1].endOfTextMark));
  for (int k = 0; k < count; ++k) {
    WatchedPart& part = parts[k];
    part.observer->Tell();
    if (part.leftSome)
      Walk(context, part, part.later, false);
    part.observer->Ended(part.end);
  }
  if (hooks != nullptr)
    hooks->PartsRead(count);
  result = {ReadOutcome::kRead};
  return true;
}

}  // namespace vxformat::internal
