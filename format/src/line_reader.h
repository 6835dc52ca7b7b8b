// Reads a data file, opened in binary mode, as the text-mode line pieces both
// passes work on. This is the only place that knows how bytes become lines:
//  - a CR directly before a LF is dropped; any other CR is an ordinary byte;
//  - Ctrl-Z (byte 26) ends the file;
//  - a final line without a LF is read as if it had one, so that editors
//    that omit the last line feed do not cost the last value;
//  - a piece ends after a LF or after MAX_LINE_CHARS characters, counted
//    once CR LF has become LF;
//  - a zero byte ends a piece's text, though the piece still spans its bytes.
// kReadAhead bytes after the end of every text it yields are readable, and
// kLookBehind bytes before its start.
#ifndef VX_FORMAT_LINE_READER_H
#define VX_FORMAT_LINE_READER_H

#include "byte_search.h"
#include "numeric_table.h"
#include "vxformat/datafile.h"
#include "reader_tuning.h"
#include "number.h"
#include "numeric_lines.h"
#include "positional_read.h"
#include "vxformat/read_observer.h"
#include "split_points.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vxformat::internal {

// One bit for each LF among the 32 bytes at p, the first byte the lowest.
inline std::uint32_t LineFeedMask(const char* p) {
#if defined(__SSE2__)
  const __m128i lineFeeds = _mm_set1_epi8('\n');
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, lineFeeds))) |
         static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, lineFeeds))) << 16;
#else
  std::uint32_t mask = 0;
  for (int i = 0; i < 32; ++i)
    mask |= static_cast<std::uint32_t>(p[i] == '\n') << i;
  return mask;
#endif
}

// The first LF among the n bytes at p, or null. It looks at whole 32-byte
// chunks, so up to 31 bytes after the n must be readable: most lines end
// in the first chunk, and a call per line costs more than the search.
inline char* FindLineFeed(char* p, std::size_t n) {
  static_assert(kReadAhead >= 31, "a chunk may look 31 bytes past the bytes searched");
  assert(p != nullptr);
  for (std::size_t i = 0; i < n; i += 32) {
    const std::uint32_t hits = LineFeedMask(p + i);
    if (hits != 0) {
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(hits));
      return at < n ? p + at : nullptr;
    }
  }
  return nullptr;
}

class LineReader {
 public:
  static constexpr std::uint64_t kWholeFile = UINT64_MAX;

  // blockBytes is the size of each read; tests make it small to cross many
  // block boundaries. A reader of one part of a file reads no more than
  // byteLimit bytes from where the file stands, and ends there as at the
  // end of the file.
  explicit LineReader(std::FILE* file, std::size_t blockBytes = kDefaultBlockBytes,
                      std::uint64_t byteLimit = kWholeFile);
  // The same reader of a part of the file that `source` reads, from
  // `begin` on, without the file's stream.
  LineReader(const PositionalRead& source, std::uint64_t begin, std::size_t blockBytes,
             std::uint64_t byteLimit);
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Yields the text of the next piece; false at the end of the file.
  bool Next(std::string_view& text) {
    char* begin;
    char* pieceEnd;
    char* textEnd;
    if (!NextSpan(begin, pieceEnd, textEnd))
      return false;
    text = std::string_view(begin, static_cast<std::size_t>(textEnd - begin));
    return true;
  }

  // The same piece with where it lies in the file, for an observer. Slower
  // than Next: only observed reads take it.
  bool NextPiece(PieceView& piece);

  // Where the next piece starts, from where the reader started.
  std::uint64_t NextPieceOffset() const {
    return bufferOffset_ + static_cast<std::uint64_t>(pos_ - buffer_);
  }
  // Whether the buffer holds all that is left to read.
  bool ReadToEnd() const { return atEnd_; }
  // A read of a positional source failed: the pieces ended there.
  bool ReadFailed() const { return readFailed_; }

  // The offset of the Ctrl-Z that ended the file for reading; -1 while
  // there is none.
  std::int64_t EndOfTextMarkOffset() const { return ctrlZOffset_; }

  // Reads on to the end of the file and counts the pieces whose first byte
  // is numeric, but stops once it has counted `most`: the header scan's
  // count without a text for every piece. With `splits`, it records the
  // line starts it passes, counting `linesBefore` data lines before its
  // own.
  std::size_t CountNumericPieces(std::size_t most, SplitPoints* splits = nullptr,
                                 std::size_t linesBefore = 0);

  // Whether the reader read its byteLimit whole, met no Ctrl-Z and the last
  // byte was a LF: then its pieces are the ones a read of the whole file
  // cuts from the same place, and the next byte starts a line.
  bool EndedOnLineFeedAtLimit() const {
    return bytesLeft_ == 0 && ctrlZOffset_ < 0 && readAny_ && lastByte_ == '\n';
  }

  // The bytes from the next piece on that the buffer holds before its next
  // zero byte, for a parser that takes whole lines straight from the
  // buffer; kReadAhead bytes after them and kLookBehind before them are
  // readable. Empty when none are held: Next reads on.
  void BufferedText(const char*& begin, const char*& end) const {
    begin = pos_;
    end = nextZero_;
  }
  // The parser took every line before `next`, which lies within the bytes
  // that BufferedText gave and starts a line. Only reads that no observer
  // watches skip so: the lines skipped are not counted.
  void SkipTo(const char* next) {
    assert(pos_ <= next && next <= nextZero_);
    assert(next == pos_ || next[-1] == '\n');
    pos_ = const_cast<char*>(next);
  }

 private:
  // A piece and the byte after it decide where the piece ends: a CR at the
  // 100th place followed by a LF collapses into a LF that still fits.
  static constexpr std::size_t kWindow = MAX_LINE_CHARS + 1;

  // Cuts the next piece: its first byte, its end as it reads and the end of
  // its text; false at the end of the file.
  bool NextSpan(char*& begin, char*& pieceEnd, char*& textEnd) {
    if (!atEnd_ && static_cast<std::size_t>(end_ - pos_) < kWindow)
      Refill();
    if (pos_ == end_)
      return false;
    assert(pos_ < end_ && pos_ <= nextZero_ && nextZero_ <= end_);
    begin = pos_;
    pieceEnd = CutPiece();
    textEnd = pieceEnd;
    if (nextZero_ < pieceEnd) {
      textEnd = nextZero_;
      FindNextZero();
    }
    return true;
  }

  // Ends the piece that starts at pos_, advances pos_ past its bytes and
  // returns the end of the piece as it reads (a dropped CR becomes its LF).
  char* CutPiece() {
    assert(buffer_ <= pos_ && pos_ < end_);
    char* const begin = pos_;
    std::size_t window = static_cast<std::size_t>(end_ - begin);
    if (window > kWindow)
      window = kWindow;
    char* lf = FindLineFeed(begin, window);
    if (lf == nullptr) {
      pos_ = begin + (window < MAX_LINE_CHARS ? window : MAX_LINE_CHARS);
      return pos_;
    }
    if (lf > begin && lf[-1] == '\r') {
      lf[-1] = '\n';
      pos_ = lf + 1;
      return lf;
    }
    if (lf - begin < MAX_LINE_CHARS) {
      pos_ = lf + 1;
      return pos_;
    }
    pos_ = begin + MAX_LINE_CHARS;
    return pos_;
  }

  // Counts the pieces that are whole lines (a LF within MAX_LINE_CHARS
  // bytes) from pos_ on, at most `most`, and stops before the first other
  // piece or where the data in the buffer ends.
  std::size_t CountShortLines(std::size_t most);

  // Checked once per counted stretch: the count stands at a piece boundary.
  void MarkSplit(SplitPoints& splits, std::size_t linesBefore) const {
    const std::uint64_t offset = bufferOffset_ + static_cast<std::uint64_t>(pos_ - buffer_);
    // Before the buffer's first byte lies the look-behind, not the file;
    // at its end the next byte is not known yet.
    if (offset >= splits.NextTarget() && pos_ > buffer_ && pos_ < end_ && pos_[-1] == '\n')
      splits.Record(offset, linesBefore);
  }

  void FindNextZero() {
    char* zero = FindByte(pos_, static_cast<std::size_t>(end_ - pos_), '\0');
    nextZero_ = zero ? zero : end_;
  }

  void Refill();

  std::FILE* file_;
  const PositionalRead* source_ = nullptr;
  std::uint64_t sourceOffset_ = 0;
  bool readFailed_ = false;
  std::uint64_t bytesLeft_;
  const NumericLineCount countInSteps_ = NumericLineCounter(BestLineCounter());
  std::unique_ptr<char[]> heapBuffer_;
  // Used when the block cannot be allocated: slower, but the file still reads.
  char fallbackBuffer_[kLookBehind + 4 * kWindow + 1 + kReadAhead];
  char* buffer_;
  std::size_t capacity_;  // bytes a read may fill; one more is kept for the LF of the mend
  char* pos_;
  char* end_;
  char* nextZero_;
  bool atEnd_ = false;
  bool readAny_ = false;
  char lastByte_ = '\0';
  // Where the buffer lies from where the reader started, and what
  // observers are told of.
  std::uint64_t bufferOffset_ = 0;
  std::int64_t ctrlZOffset_ = -1;
  char* addedLineFeed_ = nullptr;
  std::uint64_t physicalLine_ = 1;
  std::uint32_t pieceOfLine_ = 0;
};

}  // namespace vxformat::internal

#endif  // VX_FORMAT_LINE_READER_H
