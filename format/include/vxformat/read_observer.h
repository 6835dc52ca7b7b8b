// What a read of a data file meets, piece by piece, for a tool that tells
// its user what an import did with each line. The read calls an observer
// only when it is given one; without one it takes its fast paths and pays
// nothing for this. An observer watches and never changes the read: the
// pieces, the counts and the values are the ones an import gets.
#ifndef VX_FORMAT_READ_OBSERVER_H
#define VX_FORMAT_READ_OBSERVER_H

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vxformat {

// Bytes after the end of a piece's text that an observer may read, whatever
// they hold: a parser may take a word at a time.
inline constexpr std::size_t kPieceReadAhead = 16;

// A piece of a line as both passes cut it, and where it lies in the file.
struct PieceView {
  // Its text, up to a zero byte if it holds one (a CR LF reads as LF), and
  // kPieceReadAhead readable bytes after it.
  std::string_view text;
  // The whole piece as read, what lies after a zero byte included (and a
  // line feed that the reader added): what a zero byte hides from it.
  std::string_view bytes;
  // The file's line that the piece belongs to, from 1: lines end at line
  // feeds, so a lone CR does not end one.
  std::uint64_t physicalLine;
  // 0 for the first piece of its line, 1 for the piece after the first
  // cut at the line limit, and so on.
  std::uint32_t pieceOfLine;
  // The offset of its first byte in the file, and how many bytes of the
  // file it spans (a dropped CR included, an added line feed not).
  std::uint64_t offset;
  std::uint32_t fileBytes;
  // The piece ends its line with a line feed; without one it was cut at
  // the line limit.
  bool endsLine;
  // A zero byte ended its text before the piece's end.
  bool zeroByte;
  // The file's last line had no line feed; the reader read it as if it had.
  bool lineFeedAdded;
};

// What the header scan made of a piece.
enum class PieceKind {
  kFirstLine,         // line 1, which passed the first-line test
  kFailedFirstLine,   // line 1, which failed it: the file is not in the format
  kTitleLine,         // line 2, 3 or 4, whose text went to a title
  kTitleAndDataLine,  // line 2, 3 or 4 that begins with a numeric character
  kDataLine,          // counted as a data line
  kOtherLine,         // skipped by both passes
};

// How a part's walk ended, for the observer that merges the parts.
struct PartEnd {
  // The pieces the part read, the lines they ended (those that end with a
  // line feed) and the last of them, whose line counts from the part's start.
  int pieces = 0;
  std::uint64_t linesEnded = 0;
  bool anyPiece = false;
  std::uint64_t lastLine = 0;
  bool lastEndsLine = false;
  bool lastLineFeedAdded = false;
  // The offset in the file just after the last piece.
  std::uint64_t lastEnd = 0;
  // Every piece read as stored and the part's rows were the ones stored.
  bool agrees = false;
};

// The observer of one part of a large file, whose pieces a read in parts
// walks on the part's thread straight after the part's data pass, the parts
// taken in turn by the reader's threads. Its pieces come in file order,
// with what the scan made of them, their offsets in the file, their lines
// counted from the part's first line (from 1) and lineNumber counting the
// part's pieces from 1 (in part 0, the file's pieces).
class PartObserver {
 public:
  enum class Look {
    kLooked,       // looked at, and it reads as stored
    kLater,        // left for the walk on the reader's thread (see below)
    kNotAsStored,  // its text does not make the row that was stored
  };
  virtual ~PartObserver() = default;
  // A piece, and for a data line the row it was stored at and the values
  // stored (as many as a row holds); `stored` is null for other pieces.
  // kLater may first come for a piece that begins its line, and then comes
  // for every piece after it in the part: those pieces come again, after
  // Tell, from the reader's thread.
  virtual Look Piece(const PieceView& piece, int lineNumber, PieceKind kind, std::size_t row,
                     const double* stored) = 0;
  // On the reader's thread, part after part in file order, once every part
  // read as stored: the part may tell what it found. The pieces it left for
  // later follow through Piece (where kNotAsStored no longer stops the
  // walk), then Ended.
  virtual void Tell() = 0;
  virtual void Ended(const PartEnd& end) = 0;
};

class ReadObserver {
 public:
  virtual ~ReadObserver() = default;
  // A read of a regular file may show an observer that has part observers
  // its pieces in parts instead of through ScanPiece and DataLine: the read
  // runs both passes unwatched and asks here, on its own thread after the
  // scan, for the observer of each part (`parts` of them, rows of
  // `valueCount` values). Null, as by default, keeps every piece to
  // ScanPiece and DataLine.
  virtual PartObserver* PartObserverFor(int /*part*/, int /*parts*/, int /*valueCount*/) {
    return nullptr;
  }
  // The read in parts was given up before any part told anything: a part
  // did not read as stored or as counted, or could not be read. The read
  // starts again from the file's start, every piece through ScanPiece and
  // DataLine. `changed`: what the passes read was not the same file.
  virtual void PartsDropped(bool /*changed*/) {}
  // The header scan, every piece it read, in order; lineNumber counts the
  // pieces from 1, as the reading rules count lines.
  virtual void ScanPiece(const PieceView& piece, int lineNumber, PieceKind kind) = 0;
  // The data pass, every data line it stored: the row and the values
  // (count 2 or 3) as they went into the column arrays.
  virtual void DataLine(const PieceView& piece, std::size_t row, const double* values,
                        int count) = 0;
  // A Ctrl-Z ended the file for reading at this offset (the scan reports it
  // once, when it meets it; a read in parts, before any part tells); bytes
  // after it are never read.
  virtual void EndOfTextMark(std::uint64_t offset) = 0;
};

}  // namespace vxformat

#endif  // VX_FORMAT_READ_OBSERVER_H
