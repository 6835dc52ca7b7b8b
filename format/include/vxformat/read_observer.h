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

// A piece of a line as both passes cut it, and where it lies in the file.
struct PieceView {
  // Its text, up to a zero byte if it holds one (a CR LF reads as LF).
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

class ReadObserver {
 public:
  virtual ~ReadObserver() = default;
  // The header scan, every piece it read, in order; lineNumber counts the
  // pieces from 1, as the reading rules count lines.
  virtual void ScanPiece(const PieceView& piece, int lineNumber, PieceKind kind) = 0;
  // The data pass, every data line it stored: the row and the values
  // (count 2 or 3) as they went into the column arrays.
  virtual void DataLine(const PieceView& piece, std::size_t row, const double* values,
                        int count) = 0;
  // A Ctrl-Z ended the file for reading at this offset (the scan reports it
  // once, when it meets it); bytes after it are never read.
  virtual void EndOfTextMark(std::uint64_t offset) = 0;
};

}  // namespace vxformat

#endif  // VX_FORMAT_READ_OBSERVER_H
