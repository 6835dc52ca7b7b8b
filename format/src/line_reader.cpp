#include "line_reader.h"

#include <cassert>
#include <new>

namespace vxformat::internal {

static_assert(kReadAhead >= kPieceReadAhead, "an observer may read past a piece's text");

LineReader::LineReader(std::FILE* file, std::size_t blockBytes, std::uint64_t byteLimit)
    : file_(file), bytesLeft_(byteLimit) {
  if (blockBytes < 2 * kWindow)
    blockBytes = 2 * kWindow;
  // The look-behind, then one byte more for the line feed of the mend, then
  // the read-ahead. Not zeroed: a small file would pay more for clearing
  // the block than for reading it; only the look-behind is cleared here,
  // and Refill clears the read-ahead.
  heapBuffer_.reset(new (std::nothrow) char[kLookBehind + blockBytes + 1 + kReadAhead]);
  char* const storage = heapBuffer_ ? heapBuffer_.get() : fallbackBuffer_;
  std::memset(storage, 0, kLookBehind);
  buffer_ = storage + kLookBehind;
  capacity_ = heapBuffer_ ? blockBytes : sizeof fallbackBuffer_ - kLookBehind - 1 - kReadAhead;
  pos_ = end_ = nextZero_ = buffer_;
}

LineReader::LineReader(const PositionalRead& source, std::uint64_t begin, std::size_t blockBytes,
                       std::uint64_t byteLimit)
    : LineReader(static_cast<std::FILE*>(nullptr), blockBytes, byteLimit) {
  source_ = &source;
  sourceOffset_ = begin;
}

void LineReader::Refill() {
  assert(buffer_ <= pos_ && pos_ <= end_ && end_ <= buffer_ + capacity_ + 1);
  const std::size_t rest = static_cast<std::size_t>(end_ - pos_);
  // The bytes kept are less than a window, so that a read always has room.
  assert(rest < kWindow && rest < capacity_);
  bufferOffset_ += static_cast<std::uint64_t>(pos_ - buffer_);
  std::memmove(buffer_, pos_, rest);
  pos_ = buffer_;
  end_ = buffer_ + rest;

  std::size_t wanted = capacity_ - rest;
  if (wanted > bytesLeft_)
    wanted = static_cast<std::size_t>(bytesLeft_);
  std::size_t got = 0;
  if (source_ == nullptr) {
    got = std::fread(end_, 1, wanted, file_);
  } else {
    readFailed_ = !source_->ReadAt(sourceOffset_, end_, wanted, got) || readFailed_;
    sourceOffset_ += got;
  }
  bytesLeft_ -= got;
  // A short read is the end of the file or a read error; both end the
  // pieces, and the stream's error indicator tells the caller which.
  if (got < wanted || bytesLeft_ == 0)
    atEnd_ = true;
  // One search of the new bytes finds both the Ctrl-Z that ends the file
  // and the first zero byte before it.
  char* zero = nullptr;
  char* ctrlZ = FindZeroOrByteInBlock(end_, got, kEndOfTextMark);
  if (ctrlZ != nullptr && *ctrlZ == '\0') {
    zero = ctrlZ;
    ctrlZ = FindByte(zero + 1, got - static_cast<std::size_t>(zero + 1 - end_), kEndOfTextMark);
  }
  if (ctrlZ != nullptr) {
    got = static_cast<std::size_t>(ctrlZ - end_);
    ctrlZOffset_ = static_cast<std::int64_t>(bufferOffset_ + rest + got);
    atEnd_ = true;
  }
  if (got > 0) {
    readAny_ = true;
    lastByte_ = end_[got - 1];
    end_ += got;
  }
  if (atEnd_ && readAny_ && lastByte_ != '\n') {
    addedLineFeed_ = end_;
    *end_++ = '\n';
  }
  // What a look past the data sees has at least been written.
  std::memset(end_, 0, kReadAhead);
  // The bytes kept from before are few; search them again rather than trust
  // a mark that a count may have left behind.
  char* kept = FindByte(buffer_, rest, '\0');
  nextZero_ = kept != nullptr ? kept : zero != nullptr ? zero : end_;
}

bool LineReader::NextPiece(PieceView& piece) {
  char* begin;
  char* pieceEnd;
  char* textEnd;
  if (!NextSpan(begin, pieceEnd, textEnd))
    return false;
  const bool added = addedLineFeed_ != nullptr && begin <= addedLineFeed_ && addedLineFeed_ < pos_;
  piece.text = std::string_view(begin, static_cast<std::size_t>(textEnd - begin));
  piece.bytes = std::string_view(begin, static_cast<std::size_t>(pieceEnd - begin));
  piece.physicalLine = physicalLine_;
  piece.pieceOfLine = pieceOfLine_;
  piece.offset = bufferOffset_ + static_cast<std::uint64_t>(begin - buffer_);
  piece.fileBytes = static_cast<std::uint32_t>(pos_ - begin) - (added ? 1 : 0);
  piece.endsLine = pieceEnd[-1] == '\n';
  piece.zeroByte = textEnd < pieceEnd;
  piece.lineFeedAdded = added;
  if (piece.endsLine) {
    ++physicalLine_;
    pieceOfLine_ = 0;
  } else {
    ++pieceOfLine_;
  }
  return true;
}

std::size_t LineReader::CountShortLines(std::size_t most) {
  // The most lines 64 bytes a step, then the rest of them one by one.
  const CountedLines steps = countInSteps_(pos_, end_, most);
  std::size_t count = steps.count;
  char* line = pos_ + (steps.next - pos_);
  char* chunk = line;
  std::uint32_t lineFeeds = LineFeedMask(chunk);
  while (count < most) {
    // No further than the line can reach: a long line's line feed would be
    // sought again for every piece of it.
    while (lineFeeds == 0) {
      chunk += 32;
      if (chunk >= end_ || chunk - line >= MAX_LINE_CHARS)
        break;
      lineFeeds = LineFeedMask(chunk);
    }
    if (lineFeeds == 0)
      break;
    // Bytes past end_ are stale: a LF there ends nothing.
    char* const lf = chunk + __builtin_ctz(lineFeeds);
    if (lf >= end_ || lf - line >= MAX_LINE_CHARS)
      break;
    lineFeeds &= lineFeeds - 1;
    count += IsNumericByte(static_cast<unsigned char>(*line));
    line = lf + 1;
  }
  assert(line <= end_);
  pos_ = line;
  return count;
}

std::size_t LineReader::CountNumericPieces(std::size_t most, SplitPoints* splits,
                                           std::size_t linesBefore) {
  std::size_t count = 0;
  while (count < most) {
    if (!atEnd_ && static_cast<std::size_t>(end_ - pos_) < kWindow)
      Refill();
    if (pos_ == end_)
      break;
    count += CountShortLines(most - count);
    if (splits != nullptr)
      MarkSplit(*splits, linesBefore + count);
    if (count == most)
      break;
    // A long line, a line that the buffer cuts, or the last bytes: the
    // piece as Next cuts it.
    if (!atEnd_ && static_cast<std::size_t>(end_ - pos_) < kWindow)
      Refill();
    if (pos_ == end_)
      break;
    const unsigned char first = static_cast<unsigned char>(*pos_);
    CutPiece();
    count += IsNumericByte(first);
  }
  // Next relies on the next zero byte lying at or after pos_.
  if (nextZero_ < pos_)
    FindNextZero();
  return count;
}

}  // namespace vxformat::internal
