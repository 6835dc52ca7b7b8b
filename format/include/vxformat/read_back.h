// Whether a data file reads back as what its writer was given: the titles
// and the cells of every row. The verdict watches the writer (it is fed
// every character written, each field's given cell and the end of every
// line) and reads each line as written through the reader's own rules for
// a line: how bytes become line pieces (the length limit, a line break
// inside a text, a Ctrl-Z that ends the file, a zero byte that ends a
// text), line 1's test, the titles of lines 1 to 4, which pieces are data
// lines, the width that the first data line gives the file, and the values
// the line parser takes from each piece. A row comes back when the import
// would put its values, at its own place among the rows, as they were
// given: a number as the value its six decimals read as (or as exactly the
// value, when asked). A cell that held no number (a text, a marker) is no
// value to lose; a listener still hears what it reads back as.
//
// It keeps no more than the line being written, so the writer of a file of
// any length can ask it.
#ifndef VX_FORMAT_READ_BACK_H
#define VX_FORMAT_READ_BACK_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vxformat/datafile.h"

namespace vxformat {

// What in a written line makes the reader read it otherwise than as one
// line of its own, the first such thing in the line.
enum class LineCut : unsigned char {
  kNone,
  kTooLong,    // longer than the reader's line limit: read as several pieces
  kLineBreak,  // a text holds a line break, which ends the line there
  kEndOfText,  // a Ctrl-Z: nothing after it is read, in this line or after
  kZeroByte,   // a zero byte ends the text of the line's piece
};

// Why a title or a whole row does not come back.
enum class NotBackWhy : unsigned char {
  kNone,            // the row: its cells are told one by one
  kNotInFormat,     // line 1 fails its test: no data file at all
  kAfterEndOfText,  // it lies after a Ctrl-Z, where reading stops
  kReadsOtherwise,  // a title read as another text, or as none
  kRowNotData,      // the row's line begins with no number: skipped
  kRowAsTitle,      // the same on lines 2 to 4: taken as a column's title
  kRowMoved,        // an earlier line left out or read as more rows moves it
};

struct TitleNotBack {
  int title;  // 0 the main title, then 1, 2, 3 for the block's columns
  NotBackWhy why;
  LineCut cut;
  bool readAny;             // the reader takes a title from that line
  std::string_view readAs;  // which, when it does
};

// One cell of a row as it reads back.
struct CellBack {
  bool back = true;
  bool beyondWidth = false;  // the file's width leaves the column unread
  double readAs = 0.0;       // what the reader gives at the cell's place
  double alone = 0.0;        // what the cell's field reads as alone (numbers)
  bool number = false;       // the cell was given as a number
  double given = 0.0;
};

struct RowNotBack {
  std::uint64_t row;  // rows counted from 0 in the order written
  NotBackWhy why;     // kNone: see each cell
  LineCut cut;
  std::size_t cutField;   // the field in which the cut lies
  std::size_t lineChars;  // the line's length as the reader counts it, line feed included
  const CellBack* cells;
  std::size_t cellCount;
};

class ReadBackListener {
 public:
  virtual ~ReadBackListener() = default;
  virtual void TitleNotBackTold(const TitleNotBack&) {}
  virtual void RowNotBackTold(const RowNotBack&) {}
  // The first data line gives the file a width other than the block's;
  // `row` is the row whose line it is, or -1 for a title's line.
  virtual void WidthTold(std::int64_t /*row*/, int /*width*/) {}
};

class ReadBack {
 public:
  // `columns`: 2 or 3, the fields the writer writes in a full row.
  // `exactNumbers`: a number comes back only as the very double given,
  // not as its six decimals.
  explicit ReadBack(int columns, bool exactNumbers = false, ReadBackListener* listener = nullptr);
  ReadBack(const ReadBack&) = delete;
  ReadBack& operator=(const ReadBack&) = delete;

  // What the writer writes, in order, each line end as one '\n'.
  void Written(std::string_view text) { line_.append(text.data(), text.size()); }
  void Written(char c) { line_.push_back(c); }
  // A field and its tab are written; the cell it was given.
  void NumberFieldEnded(double given);
  void OtherFieldEnded();
  // The line just written ends: a title line ("\"TITLE\"" and its line
  // end), a data line, or the file's closing line.
  void TitleLineEnded();
  void DataLineEnded();
  void ClosingLineEnded();

  // What does not come back: the titles, the first of them (-1: none), the
  // numbers given, and the first row that loses one or that reads as no
  // row, as more rows or with another width. Once the closing line is
  // written, allBack() is whether the file reads back whole: every title
  // and number, as many rows as written, as wide as the block.
  std::uint64_t titlesNotBack() const { return titlesNotBack_; }
  int firstTitleNotBack() const { return firstTitle_; }
  std::uint64_t valuesNotBack() const { return valuesNotBack_; }
  std::uint64_t firstRowNotBack() const;
  // The first row that loses a number of its own (valid when any does).
  std::uint64_t firstRowLosingValue() const { return firstRow_; }
  bool allBack() const;

 private:
  struct Piece {
    std::string_view text;  // up to its zero byte
    bool data;
    int lineNumber;
  };
  struct Field {
    std::size_t end;  // where the field's text ends in the line (its tab follows)
    bool number;
    double given;
  };

  // Cuts the line as the reader will and reads every piece; returns the
  // first piece's line number and kind through `first`, and whether the
  // line gave any piece at all.
  bool ReadLine(Piece& first, std::size_t& pieceCount);
  void ReadPiece(Piece& piece);
  LineCut FindCut(std::size_t& at) const;
  std::size_t FieldOf(std::size_t at) const;
  void TellTitle(int title, NotBackWhy why, LineCut cut);
  void TellRow(NotBackWhy why, LineCut cut, std::size_t cutAt, std::size_t lost, bool anyLost);
  std::string_view FieldText(std::size_t field) const;
  double FieldAlone(std::size_t field) const;
  void EndLine();
  void MarkOtherRow();

  const int columns_;
  const bool exact_;
  ReadBackListener* const listener_;
  std::string line_;
  std::string mended_;  // the line up to a Ctrl-Z, as the reader ends it
  std::vector<Field> fields_;
  std::vector<CellBack> cells_;
  HeaderInfo titles_;
  int readerLine_ = 0;
  std::uint64_t dataRows_ = 0;
  int width_ = 0;
  bool notInFormat_ = false;
  bool endOfText_ = false;
  bool widthDiffers_ = false;
  bool inDataLine_ = false;
  int titlesWritten_ = 0;
  std::uint64_t rowsWritten_ = 0;

  std::uint64_t titlesNotBack_ = 0;
  int firstTitle_ = -1;
  std::uint64_t valuesNotBack_ = 0;
  std::uint64_t firstRow_ = 0;
  bool anyRow_ = false;
  std::uint64_t firstOtherRow_ = 0;
  bool anyOtherRow_ = false;
};

}  // namespace vxformat

#endif  // VX_FORMAT_READ_BACK_H
