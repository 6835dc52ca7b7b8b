#include "vxformat/read_back.h"

#include <cmath>
#include <cstring>

#include "line_rules.h"

namespace vxformat {

using internal::IsDataLine;
using internal::PassesFirstLine;
using internal::TakeLineTitle;

namespace {

// The last line a title is taken from.
constexpr int kLastTitleLine = 4;

const char* TitleSlot(const HeaderInfo& info, int title) {
  const char* const slots[] = {info.mainTitle, info.xTitle, info.yTitle, info.zTitle};
  return slots[title];
}

bool SameDouble(double a, double b) {
  return a == b && std::signbit(a) == std::signbit(b);
}

// Plain decimal notation, as %f writes a finite number: an optional minus,
// digits with at most one full stop among them, one digit at least. In a
// line whose fields up to such a one are all so, each ended by its one
// separator, the line's cut gives the field whole as its own token, so it
// reads in its place as it reads alone.
bool IsPlainDecimal(std::string_view text) {
  std::size_t at = !text.empty() && text[0] == '-' ? 1 : 0;
  bool digit = false;
  bool fullStop = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !fullStop) {
      fullStop = true;
    } else {
      return false;
    }
  }
  return digit;
}

}  // namespace

ReadBack::ReadBack(int columns, bool exactNumbers, ReadBackListener* listener)
    : columns_(columns), exact_(exactNumbers), listener_(listener) {
  // No line writes an empty title, so an empty slot is one no line wrote.
  StartTitles(titles_, "");
}

void ReadBack::NumberFieldEnded(double given) {
  fields_.push_back({line_.size() - 1, true, given});
}

void ReadBack::OtherFieldEnded() {
  fields_.push_back({line_.size() - 1, false, 0.0});
}

// The first thing in the line, as written, that the reader does not read
// as part of one whole line; `at` is where it lies.
LineCut ReadBack::FindCut(std::size_t& at) const {
  const std::size_t last = line_.size() - 1;  // the line's own line feed
  for (std::size_t i = 0; i < line_.size(); ++i) {
    if (i == static_cast<std::size_t>(MAX_LINE_CHARS)) {
      at = i;
      return LineCut::kTooLong;
    }
    const char c = line_[i];
    at = i;
    if (c == kEndOfTextMark)
      return LineCut::kEndOfText;
    if (c == '\0')
      return LineCut::kZeroByte;
    if (c == '\n' && i != last)
      return LineCut::kLineBreak;
  }
  at = 0;
  return LineCut::kNone;
}

std::size_t ReadBack::FieldOf(std::size_t at) const {
  std::size_t field = 0;
  while (field + 1 < fields_.size() && fields_[field].end < at)
    ++field;
  return field;
}

void ReadBack::ReadPiece(Piece& piece) {
  piece.lineNumber = ++readerLine_;
  piece.data = false;
  if (notInFormat_)
    return;
  if (piece.lineNumber == 1 && !PassesFirstLine(piece.text)) {
    notInFormat_ = true;
    return;
  }
  if (piece.lineNumber <= kLastTitleLine)
    TakeLineTitle(titles_, piece.lineNumber, piece.text);
  piece.data = piece.lineNumber > 1 && IsDataLine(piece.text);
  if (!piece.data)
    return;
  ++dataRows_;
  if (width_ == 0) {
    width_ = IsThreeValueLine(piece.text) ? 3 : 2;
    if (width_ != columns_) {
      widthDiffers_ = true;
      if (inDataLine_)
        MarkOtherRow();
      const bool inRow = inDataLine_;
      if (listener_)
        listener_->WidthTold(inRow ? static_cast<std::int64_t>(rowsWritten_) : -1, width_);
    }
  }
}

// The line's bytes as the reader takes them: a Ctrl-Z ends the file, and
// the reader ends the last line it read with a line feed of its own (into
// which a carriage return just before it melts); then pieces up to a line
// feed or of the reader's limit, each read as text up to a zero byte.
bool ReadBack::ReadLine(Piece& first, std::size_t& pieceCount) {
  pieceCount = 0;
  if (endOfText_)
    return false;
  std::string_view bytes(line_);
  const std::size_t stop = bytes.find(kEndOfTextMark);
  if (stop != std::string_view::npos) {
    endOfText_ = true;
    if (stop == 0)
      return false;
    mended_.assign(line_, 0, stop);
    if (mended_.back() == '\r')
      mended_.back() = '\n';
    else if (mended_.back() != '\n')
      mended_.push_back('\n');
    bytes = mended_;
  }
  const std::size_t limit = static_cast<std::size_t>(MAX_LINE_CHARS);
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t lineFeed = bytes.find('\n', at);
    const std::size_t end =
        lineFeed != std::string_view::npos && lineFeed - at < limit ? lineFeed + 1 : at + limit;
    std::string_view text = bytes.substr(at, end - at);
    const std::size_t zero = text.find('\0');
    if (zero != std::string_view::npos)
      text = text.substr(0, zero);
    Piece piece{text, false, 0};
    ReadPiece(piece);
    if (pieceCount++ == 0)
      first = piece;
    at = end;
  }
  return pieceCount > 0;
}

void ReadBack::TellTitle(int title, NotBackWhy why, LineCut cut) {
  ++titlesNotBack_;
  if (firstTitle_ < 0)
    firstTitle_ = title;
  if (listener_ == nullptr)
    return;
  const char* const slot = TitleSlot(titles_, title);
  const bool readAny = why == NotBackWhy::kReadsOtherwise && slot[0] != '\0';
  listener_->TitleNotBackTold(
      {title, why, cut, readAny, readAny ? std::string_view(slot) : std::string_view()});
}

void ReadBack::TitleLineEnded() {
  const int title = titlesWritten_++;
  std::size_t cutAt = 0;
  const LineCut cut = FindCut(cutAt);
  Piece first{};
  std::size_t pieces = 0;
  const bool endedBefore = endOfText_;
  const bool ownLine = readerLine_ == title;  // its first piece takes its title's line
  ReadLine(first, pieces);
  // "\"TITLE\"\n": the title as written is what must come back.
  const std::string_view written = std::string_view(line_).substr(1, line_.size() - 3);
  if (notInFormat_)
    TellTitle(title, NotBackWhy::kNotInFormat, cut);
  else if (endedBefore || readerLine_ < title + 1)
    TellTitle(title, NotBackWhy::kAfterEndOfText, cut);
  else if (!ownLine || std::string_view(TitleSlot(titles_, title)) != written)
    TellTitle(title, NotBackWhy::kReadsOtherwise, cut);
  EndLine();
}

std::string_view ReadBack::FieldText(std::size_t field) const {
  const std::size_t begin = field == 0 ? 0 : fields_[field - 1].end + 1;
  return std::string_view(line_).substr(begin, fields_[field].end - begin);
}

double ReadBack::FieldAlone(std::size_t field) const {
  std::string text(FieldText(field));
  text += "\t\n";
  double x = 0.0;
  double y = 0.0;
  ParseTwoValues(text, x, y);
  return x;
}

// `lost` counts the numbers of the row that do not come back; the listener
// hears also of rows whose cells that held no number read as numbers.
void ReadBack::TellRow(NotBackWhy why, LineCut cut, std::size_t cutAt, std::size_t lost,
                       bool anyLost) {
  if (lost > 0) {
    valuesNotBack_ += lost;
    if (!anyRow_) {
      anyRow_ = true;
      firstRow_ = rowsWritten_;
    }
  }
  if (listener_ == nullptr || (!anyLost && why == NotBackWhy::kNone))
    return;
  listener_->RowNotBackTold({rowsWritten_, why, cut, cut == LineCut::kNone ? 0 : FieldOf(cutAt),
                             line_.size(), cells_.data(), cells_.size()});
}

void ReadBack::DataLineEnded() {
  inDataLine_ = true;
  const std::uint64_t dataBefore = dataRows_;
  const bool endedBefore = endOfText_;
  std::size_t cutAt = 0;
  const LineCut cut = FindCut(cutAt);
  Piece first{};
  std::size_t pieces = 0;
  const bool read = ReadLine(first, pieces);
  // A line read as no row or as more rows than one changes the rows an
  // import has, whatever it holds.
  if (dataRows_ - dataBefore != 1 && !notInFormat_)
    MarkOtherRow();
  cells_.assign(fields_.size(), CellBack());
  for (std::size_t c = 0; c < fields_.size(); ++c) {
    cells_[c].number = fields_[c].number;
    cells_[c].given = fields_[c].given;
    cells_[c].back = false;
  }
  NotBackWhy why = NotBackWhy::kNone;
  if (notInFormat_)
    why = NotBackWhy::kNotInFormat;
  else if (endedBefore || !read)
    why = NotBackWhy::kAfterEndOfText;
  else if (!first.data)
    why = first.lineNumber <= kLastTitleLine ? NotBackWhy::kRowAsTitle : NotBackWhy::kRowNotData;
  else if (dataBefore != rowsWritten_)
    why = NotBackWhy::kRowMoved;

  if (why == NotBackWhy::kNone) {
    double values[3] = {0.0, 0.0, 0.0};
    if (width_ == 3)
      ParseThreeValues(first.text, values[0], values[1], values[2]);
    else
      ParseTwoValues(first.text, values[0], values[1]);
    // Whether the fields so far are the usual ones, read in place as alone.
    bool plainSoFar = cut == LineCut::kNone;
    for (std::size_t c = 0; c < cells_.size(); ++c) {
      CellBack& cell = cells_[c];
      cell.beyondWidth = c >= static_cast<std::size_t>(width_);
      cell.readAs = cell.beyondWidth ? 0.0 : values[c];
      plainSoFar = plainSoFar && cell.number && IsPlainDecimal(FieldText(c));
      if (cell.number && !cell.beyondWidth) {
        cell.back = SameDouble(cell.readAs, cell.given);
        if (!cell.back) {
          cell.alone = plainSoFar ? cell.readAs : FieldAlone(c);
          // Six decimals of a finite number are what it exports as.
          cell.back = !exact_ && std::isfinite(cell.given) && SameDouble(cell.readAs, cell.alone);
        }
      }
    }
  }
  std::size_t lostNumbers = 0;
  bool anyLost = false;
  for (const CellBack& cell : cells_) {
    lostNumbers += cell.number && !cell.back;
    anyLost = anyLost || !cell.back;
  }
  TellRow(why, cut, cutAt, lostNumbers, anyLost);
  ++rowsWritten_;
  EndLine();
}

void ReadBack::MarkOtherRow() {
  if (!anyOtherRow_)
    firstOtherRow_ = rowsWritten_;
  anyOtherRow_ = true;
}

bool ReadBack::allBack() const {
  return titlesNotBack_ == 0 && valuesNotBack_ == 0 && !widthDiffers_ && dataRows_ == rowsWritten_;
}

std::uint64_t ReadBack::firstRowNotBack() const {
  if (anyRow_ && (!anyOtherRow_ || firstRow_ < firstOtherRow_))
    return firstRow_;
  return anyOtherRow_ ? firstOtherRow_ : 0;
}

void ReadBack::ClosingLineEnded() {
  Piece first{};
  std::size_t pieces = 0;
  ReadLine(first, pieces);
  EndLine();
}

void ReadBack::EndLine() {
  inDataLine_ = false;
  line_.clear();
  fields_.clear();
}

}  // namespace vxformat
