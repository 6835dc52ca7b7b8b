/*
 * Writes a block of columns through the format's writer and gathers, as the lines go out, what
 * would read back differently. WriteFile opens the file, attaches a ReadBack to the DataFileWriter
 * and feeds it title lines, number fields, line ends and the closing line in file order. ReadBack
 * reports to the Verdict, whose callbacks turn what they are told into a row, a column and a
 * reason, and pass it to Tell, which keeps the first ones and counts the rest. The WriteResult
 * lives in the Verdict and is moved out once Close has told whether the file was written.
 */
#include "varlomet_core.h"

#include <cerrno>
#include <cmath>
#include <string_view>

#include "vxcheck/text.h"
#include "vxcheck/written_number.h"
#include "vxformat/datafile.h"
#include "vxformat/read_back.h"
#include "vxformat/writer.h"

namespace varlomet {

using vxformat::CellBack;
using vxformat::LineCut;
using vxformat::NotBackWhy;
using vxformat::RowNotBack;
using vxformat::TitleNotBack;

namespace {

// FormatFixed returns the length it wrote, so the string is cut by that count and needs no
// terminating zero.
std::string FixedText(double value) {
  char field[vxformat::kMaxFixedChars];
  return std::string(field, vxformat::FormatFixed(value, field));
}

std::string Shortest(double value) {
  return vxcheck::ShortestText(value);
}

// What in a line makes the reader read it otherwise, for a reason's end;
// `lineChars` with its line feed, or 0 where it is not told.
std::string CutText(LineCut cut, std::size_t lineChars) {
  switch (cut) {
    case LineCut::kNone:
      return "";
    case LineCut::kTooLong:
      // Also keeps the subtraction below from wrapping: 0 - 1 in std::size_t would be told as an
      // enormous length.
      if (lineChars == 0)
        return ": the line is longer than the 99 characters the reader takes as one line";
      // The count includes the line feed, which the message leaves out: 121 is told as 120
      // characters.
      return ": the line is " + vxcheck::DecimalText(lineChars - 1) +
             " characters long, more than the 99 the reader takes as one line";
    case LineCut::kLineBreak:
      return ": a line break in it ends the line";
    case LineCut::kEndOfText:
      return ": a Ctrl-Z (byte 26) in it ends the file for reading";
    case LineCut::kZeroByte:
      return ": a zero byte in it ends the line's text";
  }
  return "";
}

// The format's read-back verdict, told as problems with their reasons.
class Verdict : public vxformat::ReadBackListener {
 public:
  explicit Verdict(std::size_t keep) : keep_(keep) {}

  void TitleNotBackTold(const TitleNotBack& title) override {
    std::string reason;
    if (title.why == NotBackWhy::kNotInFormat)
      reason = "makes the first line fail its test, so the file is not a data file";
    else if (title.why == NotBackWhy::kAfterEndOfText)
      reason = "lies after a Ctrl-Z (byte 26), where reading stops";
    else
      reason = "reads back as " +
               (title.readAny ? vxcheck::JsonString(title.readAs) : std::string("no title"));
    // Titles are numbered from the main one, so title 0 becomes column -1 and title 1 becomes
    // column 0. No line length is at hand here, hence the 0.
    Tell(kTitleRow, title.title - 1, reason + CutText(title.cut, 0));
  }

  void RowNotBackTold(const RowNotBack& row) override {
    const auto at = static_cast<std::int64_t>(row.row);
    const std::string cut = CutText(row.cut, row.lineChars);
    switch (row.why) {
      case NotBackWhy::kNone:
        // The row as a whole is in its place, so its cells are judged one by one; a single row can
        // give several problems.
        for (std::size_t c = 0; c < row.cellCount; ++c)
          Cell(at, static_cast<int>(c), row.cells[c], cut);
        return;
      case NotBackWhy::kNotInFormat:
        Tell(at, -1, "the file is not a data file, so no row reads back");
        return;
      case NotBackWhy::kAfterEndOfText:
        Tell(at, -1, "lies after a Ctrl-Z (byte 26), where reading stops");
        return;
      case NotBackWhy::kRowNotData:
        Tell(at, -1,
             "begins with no number, so an import skips it and the rows after it move up" + cut);
        return;
      case NotBackWhy::kRowAsTitle:
        Tell(at, -1, "begins with no number, so an import takes it for a column title" + cut);
        return;
      case NotBackWhy::kReadsOtherwise:
      case NotBackWhy::kRowMoved:
        Tell(at, -1,
             "reads back as another row: a line before it is left out or read as more"
             " rows" +
                 cut);
        return;
    }
  }

  void WidthTold(std::int64_t row, int width) override {
    // A negative row must not pass through as it is: -1 would be taken for kTitleRow.
    Tell(row < 0 ? kFileRow : row, -1,
         "the first data line counts as " + vxcheck::DecimalText(width) +
             " values, so an import reads every row as " + vxcheck::DecimalText(width) + " values");
  }

  // Problems are kept in order of arrival. With a `keep_` of 0 none is kept and all are counted.
  void Tell(std::int64_t row, int column, std::string reason) {
    if (result_.problems.size() < keep_)
      result_.problems.push_back({row, column, std::move(reason)});
    else
      ++result_.moreProblems;
  }

  WriteResult& result() { return result_; }

 private:
  void Cell(std::int64_t row, int column, const CellBack& cell, const std::string& cut) {
    if (cell.back)
      return;
    // Tested before the values, so that no read value is quoted for a column that is not read.
    if (cell.beyondWidth)
      Tell(row, column, "the file's width leaves this column unread");
    else if (!std::isfinite(cell.given))
      Tell(row, column,
           "is not a finite number: written as " + FixedText(cell.given) + ", it reads back as " +
               Shortest(cell.readAs) + cut);
    else
      Tell(row, column,
           "reads back as " + Shortest(cell.readAs) + ", not as " + Shortest(cell.alone) + cut);
  }

  std::size_t keep_;
  WriteResult result_;
};

}  // namespace

// Uses only the first `width` entries of the block's columns and titles; each of those columns
// must hold `rows` values.
WriteResult WriteFile(const PathString& path, const Block& block, std::size_t keepProblems) {
#ifdef _WIN32
  std::FILE* file = _wfopen(path.c_str(), L"wb");
#else
  std::FILE* file = std::fopen(path.c_str(), "wb");
#endif
  if (file == nullptr) {
    WriteResult failed;
    failed.error = errno;
    return failed;
  }
  // The declaration order matters: the ReadBack points to the verdict and the writer to the
  // ReadBack, so they are destroyed in reverse, users first.
  Verdict verdict(keepProblems);
  vxformat::ReadBack readBack(block.width, false, &verdict);
  // The writer's buffer is too large for every thread's stack.
  auto writer = std::make_unique<vxformat::DataFileWriter>(file);
  // Attached before the first line is written; otherwise the titles would escape the verdict.
  writer->WatchWith(&readBack);
  writer->MainTitleLine(block.mainTitle);
  for (int c = 0; c < block.width; ++c)
    writer->ColumnTitleLine(block.columnTitles[c], c);
  for (std::size_t row = 0; row < block.rows; ++row) {
    for (int c = 0; c < block.width; ++c)
      writer->NumberField(block.columns[c][row]);
    writer->EndLine();
  }
  writer->ClosingLine();
  // Told after the closing line, so it comes last and is merely counted when the kept problems are
  // already full.
  if (block.rows == 0)
    verdict.Tell(kFileRow, -1, "holds no data rows, so an import finds no valid data in the file");
  WriteResult& result = verdict.result();
  // Close comes before errno is read, as its failure is what errno then explains.
  result.written = writer->Close();
  result.error = result.written ? 0 : errno;
  // `result` is a reference into the verdict, so without the move the problems would be copied.
  return std::move(result);
}

}  // namespace varlomet
