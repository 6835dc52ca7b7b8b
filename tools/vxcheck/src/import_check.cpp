/*
 * Compares what an import reads from each line of a data file with what the line shows, and tells
 * a sink about the differences. A sequential run takes each piece through ScanPiece, which
 * predicts the stored row, while DataLine hashes the rows actually stored; Finish compares the
 * two. A run in parts gives each part its own ImportCheck, whose Piece compares text and stored
 * row at once and holds findings back until Tell. Both ways share LookAt, which picks the
 * findings, and Advance, which keeps the position in the file. Parts have to be told and then
 * ended in file order, since their line numbers are relative until the whole adds the lines before
 * them. Finish comes last, adds the findings about the file's end and hands over the summary.
 */
#include "import_check.h"

#include "escape.h"
#include "line_fields.h"
#include "plain_decimal.h"
#include "vxcheck/text.h"
#include "vxcheck/written_number.h"
#include "vxformat/datafile.h"
#include "vxformat/file_access.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

namespace vxcheck {

using vxformat::HeaderInfo;
using vxformat::IsThreeValueLine;
using vxformat::MAX_LINE_CHARS;
using vxformat::ParseThreeValues;
using vxformat::ParseTwoValues;
using vxformat::PieceKind;
using vxformat::PieceView;
using vxformat::ReadResult;

namespace {

constexpr std::string_view::size_type kNone = std::string_view::npos;

const char* const kColumnNames[] = {"X", "Y", "Z"};

// What to do, at the end of a finding's reason.
constexpr char kLineFeedsAdvice[] = "end each line with a line feed (LF or CR LF)";
constexpr char kTitleAdvice[] = "put the main title between double quotes on the first line";
constexpr char kFirstNumberAdvice[] = "begin the line with its first number";
constexpr char kZeroByteAdvice[] = "take the zero byte out";
constexpr char kCtrlZAdvice[] = "take the Ctrl-Z out";

std::string_view WithoutLineFeed(std::string_view text) {
  // Takes off one line feed at most and leaves a carriage return before it in place.
  if (!text.empty() && text.back() == '\n')
    text.remove_suffix(1);
  return text;
}

std::string_view WithoutLeadingBlanks(std::string_view text) {
  // Blanks here are spaces and tabs. A text of nothing else gives an empty view, so callers need
  // no test of their own.
  const std::size_t start = text.find_first_not_of(" \t");
  return start == kNone ? std::string_view() : text.substr(start);
}

std::string Quoted(std::string_view text) {
  return EscapeString(text);
}

bool SameValue(double a, double b) {
  // The sign test sets -0 apart from 0, which == takes as equal. A NaN equals nothing, itself
  // included.
  return a == b && std::signbit(a) == std::signbit(b);
}

bool HoldsDigit(std::string_view text) {
  return text.find_first_of("0123456789") != kNone;
}

// A carriage return that ends no line, with more than blanks after it: the
// lines that such returns end read as one.
bool JoinsLines(std::string_view body) {
  // Looking from the first return is enough: whatever follows a later return follows the first one
  // too.
  const std::size_t cr = body.find('\r');
  return cr != kNone && !IsBlankText(body.substr(cr));
}

// Returns one view more than there are carriage returns, empty ones included: "a\rb\r" gives "a",
// "b" and "". The views point into `body` and live no longer than its text.
std::vector<std::string_view> SplitAtCarriageReturns(std::string_view body) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t cr = body.find('\r', start);
    lines.push_back(body.substr(start, cr == kNone ? kNone : cr - start));
    if (cr == kNone)
      return lines;
    start = cr + 1;
  }
}

// "begins with a blank", "begins with a tab", ...: why a line is no data line.
std::string HowItBegins(std::string_view body) {
  if (body.empty())
    return "is empty";
  if (body[0] == ' ')
    return "begins with a blank";
  if (body[0] == '\t')
    return "begins with a tab";
  const std::vector<LineField> fields = SplitFields(body);
  if (!fields.empty() && fields[0].trap == FieldTrap::kMarker)
    return "begins with " + Quoted(fields[0].text) +
           ", the export's word for a cell without a number";
  return "does not begin with a number";
}

// The first `width` fields read as their numbers, and no more fields follow
// than the width takes.
bool ReadsAsWritten(const std::vector<LineField>& fields, const double* values, int width) {
  if (fields.size() > static_cast<std::size_t>(width))
    return false;
  for (int v = 0; v < width; ++v) {
    // A value without a field of its own has to read as 0: at width 3, the fields 1 and 2 match
    // the values 1, 2, 0 but not 1, 2, 5.
    const bool written = static_cast<std::size_t>(v) < fields.size();
    if (written ? !(fields[v].isNumber && SameValue(fields[v].value, values[v])) : values[v] != 0.0)
      return false;
  }
  return true;
}

// Why the reader ends a number inside this field.
std::string TrapReason(const LineField& field) {
  const std::string quoted = Quoted(field.text);
  switch (field.trap) {
    case FieldTrap::kExponent: {
      // Needs a field whose text holds one of these letters, as the position found is used as an
      // index without a test.
      const std::size_t letter = field.text.find_first_of("eEdD");
      return "the exponent letter " + std::string(1, field.text[letter]) + " in " + quoted +
             " ends the number";
    }
    case FieldTrap::kSecondPoint:
      return "the second point in " + quoted + " ends the number";
    case FieldTrap::kDecimalComma:
      return "the comma in " + quoted + " ends the number, as decimals need a point";
    case FieldTrap::kSignAfterDigit:
      return "the sign after a digit in " + quoted + " ends the number";
    case FieldTrap::kMarker:
      return quoted + ", the export's word for a cell without a number, is no number";
    case FieldTrap::kNotANumber:
      return quoted + " is no number";
    case FieldTrap::kEmpty:
      return "an empty field between two separators is skipped, so the values after it move "
             "forward";
    case FieldTrap::kNone:
      break;
  }
  // Reached for kNone, when a value differs although no field up to it carries a trap.
  return "the reader cuts this line elsewhere than between its fields";
}

// Fixed notation, when it is short enough to show: 100000 for 1e5.
std::string ShortFixedText(double value) {
  // The buffer sets what counts as short: 1e5 fits as 100000, while 1e40 needs 41 digits, so
  // to_chars reports an error and the result is empty. to_chars writes no closing zero, hence the
  // string is built from the two pointers.
  char text[32];
  const std::to_chars_result result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  return result.ec == std::errc() ? std::string(text, result.ptr) : std::string();
}

// What to do about a field that the reader cuts short, where there is
// something: "; write it in fixed notation, as 100000".
std::string TrapAdvice(const LineField& field) {
  switch (field.trap) {
    case FieldTrap::kExponent: {
      // Without a number, or with one too long to show, the advice stands without its example.
      const std::string fixed = field.isNumber ? ShortFixedText(field.value) : std::string();
      return "; write it in fixed notation" + (fixed.empty() ? "" : ", as " + fixed);
    }
    case FieldTrap::kDecimalComma: {
      std::string pointed(field.text);
      // Replaces the first comma only, so 1,5 becomes 1.5. The field has to hold a comma, since
      // the position is not tested.
      pointed[pointed.find(',')] = '.';
      return "; write decimals with a full stop, as " + pointed;
    }
    case FieldTrap::kEmpty:
      return "; give every field a number";
    default:
      break;
  }
  return "";
}

// These words are the kinds that Emit tallies by, so two traps given the same word would be
// counted together.
const char* TrapKind(FieldTrap trap) {
  switch (trap) {
    case FieldTrap::kExponent:
      return "exponent";
    case FieldTrap::kSecondPoint:
      return "second-point";
    case FieldTrap::kDecimalComma:
      return "decimal-comma";
    case FieldTrap::kSignAfterDigit:
      return "sign-after-digit";
    case FieldTrap::kMarker:
      return "marker";
    case FieldTrap::kNotANumber:
      return "not-a-number";
    case FieldTrap::kEmpty:
      return "empty-field";
    case FieldTrap::kNone:
      break;
  }
  return "separators";
}

// "Y", "Y and Z": the columns from `first` to `last`, counted from 0.
std::string ColumnNames(int first, int last) {
  // Needs 0 <= first <= last <= 2. From 0 to 2 it gives "X, Y and Z"; with first equal to last,
  // the one name.
  std::string names = kColumnNames[first];
  for (int c = first + 1; c <= last; ++c)
    names += (c == last ? " and " : ", ") + std::string(kColumnNames[c]);
  return names;
}

// The row a data line makes: "row 3 reads 1 0".
std::string RowReads(std::size_t row, const double* values, int width) {
  return "row " + DecimalText(row) + " reads " + ValueList(values, width);
}

// A word at a time, each step a bijection of the hash: rows that differ in
// one word never fold to the same hash.
void Fold(std::uint64_t& hash, std::uint64_t word) {
  // The multiplier has to stay odd: only then can multiplication modulo 2^64 be undone, which the
  // bijection rests on.
  hash = (hash ^ word) * 0x9e3779b97f4a7c15ULL;
  hash ^= hash >> 29;
}

bool SameRow(const double* a, const double* b, int count) {
  // Compares bits, not values: 0 and -0 differ, and a NaN matches another with the same bits.
  // FoldRow hashes the same bits, so both checks have one idea of an equal row.
  return std::memcmp(a, b, static_cast<std::size_t>(count) * sizeof(double)) == 0;
}

void FoldRow(std::uint64_t& hash, std::size_t row, const double* values, int count) {
  // The row number goes in first, so the same values stored under another row number change the
  // hash.
  Fold(hash, row);
  for (int v = 0; v < count; ++v) {
    std::uint64_t bits;
    std::memcpy(&bits, &values[v], sizeof bits);
    Fold(hash, bits);
  }
}

}  // namespace

// A piece as the scan met it, with the row it makes when it is a data line.
struct ImportCheck::PieceAtHand {
  // A reference, so a PieceAtHand must not outlive the call that was given the view. It and the
  // next three members are filled by position where a piece is made, so their order matters.
  const PieceView& view;
  int lineNumber;
  PieceKind kind;
  // Its text without the line feed (up to a zero byte, if it holds one).
  std::string_view body;
  bool data = false;
  bool firstData = false;
  std::size_t row = 0;
  // Starts as zeros because a two-value line sets only the first two.
  double values[3] = {0.0, 0.0, 0.0};
};

void ImportCheck::ScanPiece(const PieceView& view, int lineNumber, PieceKind kind) {
  PieceAtHand piece{view, lineNumber, kind, WithoutLineFeed(view.text)};
  // A line can give a title and a row at once; it counts as data here, and its row is predicted
  // like any other.
  piece.data = kind == PieceKind::kDataLine || kind == PieceKind::kTitleAndDataLine;
  if (piece.data)
    Predict(piece);
  // The order matters. The findings need the row and width from Predict, and CutLineFinding needs
  // charsBefore_ as the earlier pieces of the line left it, so Advance comes last.
  LookAt(piece);
  Advance(view, lineNumber);
}

void ImportCheck::LookAt(const PieceAtHand& piece) {
  // A piece is cut when it continues a line or stops before the line's end. A line of 140
  // characters, cut after 100, gives two such pieces.
  const bool cut = piece.view.pieceOfLine > 0 || !piece.view.endsLine;
  // Comes before the test for a cut, so a refused first line gets its own findings even when it is
  // too long. A first line that was accepted whole leaves nothing to tell.
  if (piece.kind == PieceKind::kFailedFirstLine)
    FirstLineFindings(piece);
  else if (cut)
    CutLineFinding(piece);
  else if (piece.kind != PieceKind::kFirstLine)
    LineFindings(piece);
}

void ImportCheck::Advance(const PieceView& view, int lineNumber) {
  // Counts the characters of this line in the pieces so far: 100 after a first cut piece, back to
  // 0 once a piece ends the line.
  charsBefore_ = view.endsLine ? 0 : charsBefore_ + view.bytes.size();
  anyPiece_ = true;
  // This counts lines as the reader takes them, each piece of a cut line for one, while lastLine_
  // holds the line of the file. The title lines go by the first count, the findings by the second.
  linesRead_ = lineNumber;
  lastLine_ = view.physicalLine;
  lastEndsLine_ = view.endsLine;
  lastLineFeedAdded_ = view.lineFeedAdded;
  // The place in the file just past this piece. Finish compares it with the offset of a Ctrl-Z.
  lastEnd_ = view.offset + view.fileBytes;
}

// The first data line decides the width for the whole file, as the scan
// decides it.
void ImportCheck::DecideWidth(PieceAtHand& piece) {
  // Zero means undecided. A part made with a known width therefore never marks a first data line,
  // and the width finding comes up once for the file.
  if (width_ != 0)
    return;
  width_ = IsThreeValueLine(piece.view.text) ? 3 : 2;
  piece.firstData = true;
}

// What the data pass stores for a line's text: the line parsers are the
// ones the data pass uses.
void ImportCheck::ParseRow(std::string_view text, int width, double* values) {
  // With width 2, values[2] is left as the caller set it.
  if (width == 3)
    ParseThreeValues(text, values[0], values[1], values[2]);
  else
    ParseTwoValues(text, values[0], values[1]);
}

// What the data pass will store for this line: the scan has the same text.
void ImportCheck::Predict(PieceAtHand& piece) {
  // Has to come first: the parse and the hash both use the width that the first data line sets.
  DecideWidth(piece);
  ParseRow(piece.view.text, width_, piece.values);
  piece.row = predictedRows_++;
  FoldRow(predictedHash_, piece.row, piece.values, width_);
}

void ImportCheck::DataLine(const PieceView&, std::size_t row, const double* values, int count) {
  // The counterpart of Predict. Finish expects the same number of rows and the same hash from
  // both, which holds only if rows arrive here in the order the scan met them.
  ++storedRows_;
  FoldRow(storedHash_, row, values, count);
}

void ImportCheck::EndOfTextMark(std::uint64_t offset) {
  // Kept signed so that a negative value can mean that no Ctrl-Z was met.
  endOfTextMark_ = static_cast<std::int64_t>(offset);
}

ImportCheck::ImportCheck(FindingSink& sink, ImportCheck& whole, int width, int readWidth,
                         std::size_t mostHeld)
    : sink_(sink), width_(width), whole_(&whole), mostHeld_(mostHeld), readWidth_(readWidth) {}

vxformat::PartObserver* ImportCheck::PartObserverFor(int part, int parts, int valueCount) {
  // Part 0 opens a new round and frees the observers of the one before, so pointers returned
  // earlier end here. parts_ owns the observers, and the caller only borrows them.
  if (part == 0)
    parts_.clear();
  // The findings that the parts may hold at once, before the parts ahead of
  // them have told theirs: a few MiB at most, whatever the file.
  constexpr std::size_t kHeldFindings = 8192;
  // Three parts may hold 2730 findings each. With more than 8192 parts the share would be 0, so
  // one is allowed. `parts` must not be 0.
  const std::size_t mostHeld = kHeldFindings / static_cast<std::size_t>(parts);
  // Part 0 holds the first data line, which decides the width.
  parts_.emplace_back(new ImportCheck(sink_, *this, part == 0 ? 0 : valueCount, valueCount,
                                      mostHeld > 0 ? mostHeld : 1));
  return parts_.back().get();
}

void ImportCheck::PartsDropped(bool changed) {
  parts_.clear();
  // Once set, changed_ stays set, whatever later rounds report.
  changed_ = changed_ || changed;
}

// A part's piece: a data line that reads as written and as stored, the
// usual line, passes with one look at its text; any other piece takes the
// look that the scan's pieces take, with the values its text makes.
vxformat::PartObserver::Look ImportCheck::Piece(const PieceView& view, int lineNumber,
                                                PieceKind kind, std::size_t row,
                                                const double* stored) {
  // Putting off starts only at the start of a line, so the pieces of a cut line stay together, and
  // then lasts until Tell. A piece put off leaves no trace in this object, so its findings appear
  // only if it is given again after Tell. The limit is tested before a piece is looked at, so a
  // line with several findings can go a little beyond it.
  if (!telling_ && (later_ || (held_.size() >= mostHeld_ && view.pieceOfLine == 0))) {
    later_ = true;
    return ReadsAsStored(view, stored) ? Look::kLater : Look::kNotAsStored;
  }
  // A whole data line after the first that reads as written, and so as
  // stored, leaves nothing to tell and nothing to keep: before and after it
  // the part stands at a line's start.
  if (stored != nullptr && width_ != 0 && view.pieceOfLine == 0 && view.endsLine &&
      !view.zeroByte && PlainLineReadsAsWritten(WithoutLineFeed(view.text), stored, width_))
    return Look::kLooked;
  PieceAtHand piece{view, lineNumber, kind, WithoutLineFeed(view.text)};
  // A stored row, not the kind, marks a data line here.
  piece.data = stored != nullptr;
  if (piece.data) {
    DecideWidth(piece);
    piece.row = row;
    ParseRow(view.text, width_, piece.values);
    // Before Tell, a row that differs is only reported to the caller and nothing is emitted. After
    // Tell the difference is noted in the whole, for Finish, and the line still gets its findings.
    if (!SameRow(piece.values, stored, width_)) {
      if (!telling_)
        return Look::kNotAsStored;
      whole_->changed_ = true;
    }
  }
  LookAt(piece);
  Advance(view, lineNumber);
  return Look::kLooked;
}

// Whether a piece left for later makes the row stored, without a look at
// what it tells.
bool ImportCheck::ReadsAsStored(const PieceView& view, const double* stored) const {
  if (stored == nullptr)
    return true;
  // Part 0 has no width until its first data line is looked at, so the width the rows were read
  // with stands in. This method is const and leaves the decision to DecideWidth.
  const int width = width_ != 0 ? width_ : readWidth_;
  if (!view.zeroByte && PlainLineReadsAsWritten(WithoutLineFeed(view.text), stored, width))
    return true;
  double values[3] = {0.0, 0.0, 0.0};
  ParseRow(view.text, width, values);
  return SameRow(values, stored, width);
}

void ImportCheck::Tell() {
  // Has to be set before the loop: otherwise Emit would push each finding back onto held_ while
  // the loop walks it.
  telling_ = true;
  for (const Finding& finding : held_)
    Emit(finding);
  // Swapping with an empty vector gives the memory back, where clear() would keep it for as long
  // as the part lives.
  std::vector<Finding>().swap(held_);
}

void ImportCheck::Ended(const vxformat::PartEnd& end) {
  ImportCheck& whole = *whole_;
  whole.changed_ = whole.changed_ || !end.agrees;
  // A part without a piece leaves the last line as the parts before it set it.
  if (end.anyPiece) {
    whole.anyPiece_ = true;
    // Uses the count of lines before this part, so the sum at the end of this method has to come
    // after it. With 100 lines before and a last line of 7 within the part, the file's last line
    // is 107.
    whole.lastLine_ = whole.linesBefore_ + end.lastLine;
    whole.lastEndsLine_ = end.lastEndsLine;
    whole.lastLineFeedAdded_ = end.lastLineFeedAdded;
    whole.lastEnd_ = end.lastEnd;
  }
  whole.linesRead_ += end.pieces;
  // From here on, line numbers are those of the next part. Findings of this part told later would
  // get too high a line.
  whole.linesBefore_ += end.linesEnded;
}

void ImportCheck::Emit(const PieceAtHand& piece, const char* kind, Effect effect,
                       const std::string& reason) {
  Finding finding;
  finding.line = piece.view.physicalLine;
  const bool cut = piece.view.pieceOfLine > 0 || !piece.view.endsLine;
  // Zero stands for a whole line; the pieces of a cut line count from 1.
  finding.piece = cut ? piece.view.pieceOfLine + 1 : 0;
  finding.kind = kind;
  finding.effect = effect;
  // Taken from the bytes, not the text, so that what stands after a zero byte is shown too.
  finding.text = std::string(WithoutLineFeed(piece.view.bytes));
  if (piece.data) {
    finding.dataLine = true;
    finding.row = piece.row;
    finding.readCount = width_;
    std::copy(piece.values, piece.values + width_, finding.read);
  }
  finding.reason = reason;
  Emit(finding);
}

void ImportCheck::Emit(const Finding& finding) {
  if (whole_ != nullptr) {
    // Before Tell, the lines ahead of this part are not yet counted, so the finding waits with its
    // line number relative to the part.
    if (!telling_) {
      held_.push_back(finding);
      return;
    }
    Finding told = finding;
    told.line += whole_->linesBefore_;
    whole_->Emit(told);
    return;
  }
  // Adds one to the kind's count, or appends the kind at its first finding, so the kinds stay in
  // the order they were met.
  const auto tally = [&finding](KindCounts& kinds) {
    for (auto& counted : kinds) {
      if (counted.first == finding.kind) {
        ++counted.second;
        return;
      }
    }
    kinds.emplace_back(finding.kind, 1);
  };
  const bool alters = finding.AltersData();
  ++(alters ? counts_.alterations : counts_.notes);
  tally(alters ? counts_.alteringKinds : counts_.noteKinds);
  // Each finding is tallied twice, once among the altering kinds or the notes and once here.
  tally(counts_.allKinds);
  sink_.Found(finding);
}

void ImportCheck::FirstLineFindings(const PieceAtHand& piece) {
  const std::string_view bytes = piece.view.bytes;
  std::string_view line = piece.body;
  const auto refuse = [this, &piece](const char* kind, const std::string& reason) {
    Emit(piece, kind, Effect::kRefused, reason);
  };
  // Comes first and ends the search: UTF-16 text is full of zero bytes, which would otherwise be
  // told as the cause.
  if (bytes.substr(0, 2) == "\xff\xfe" || bytes.substr(0, 2) == "\xfe\xff") {
    refuse("byte-order-mark",
           "the file begins with a UTF-16 byte-order mark: it is UTF-16 text, and the import "
           "reads 8-bit text; save it as 8-bit text");
    return;
  }
  // Set once a cause has been told. The checks below still look for further ones, but the findings
  // for an empty line and for no other cause found are then left out.
  bool told = false;
  if (line.substr(0, 3) == "\xef\xbb\xbf") {
    refuse("byte-order-mark",
           "the file begins with a UTF-8 byte-order mark, so its first line does not begin with a "
           "double quote; save it without a byte-order mark");
    // Without the mark, the checks below see the line as it would be once saved again, and can
    // tell of a missing quote as well.
    line.remove_prefix(3);
    told = true;
  }
  // Has to come before the long-line case, which takes a character near the end of the text: a
  // zero byte may leave the text too short for that.
  if (piece.view.zeroByte) {
    refuse("zero-byte", "a zero byte ends the first line's text before its closing double quote; " +
                            std::string(kZeroByteAdvice));
    return;
  }
  if (JoinsLines(line)) {
    refuse("cr-line-end",
           "lines end in carriage returns alone (old Mac line ends), which end no line here, so "
           "the file's first lines read as one, and that one does not end in a double quote; " +
               std::string(kLineFeedsAdvice));
    // Goes on with what stands before the first return, so the quote checks judge the line that
    // was meant to be the first.
    line = line.substr(0, line.find('\r'));
    told = true;
  } else if (!piece.view.endsLine) {
    refuse("long-line",
           "the first line is longer than the 99 characters a line holds before its line feed: "
           "it is cut after 100, and its 99th character, " +
               Quoted(piece.view.text.substr(MAX_LINE_CHARS - 2, 1)) +
               ", is no double quote; keep the main title within 97 characters");
    return;
  }
  if (line.empty()) {
    if (!told)
      refuse("no-quote", "the file begins with an empty line; " + std::string(kTitleAdvice));
  } else if (line[0] != '"') {
    // Tells a title that is merely indented from one without an opening quote, as the advice
    // differs.
    const bool blankFirst = WithoutLeadingBlanks(line).substr(0, 1) == "\"";
    refuse("no-quote", blankFirst ? "a blank comes before the opening double quote; remove it"
                                  : "the first line does not begin with a double quote; " +
                                        std::string(kTitleAdvice));
  } else if (line.find_last_of('"') == 0) {
    // The last quote is also the first one, at position 0, so it opens the title and nothing
    // closes it.
    refuse("no-closing-quote", "the first line has no closing double quote; end the line with one");
  } else if (line.find_last_of('"') + 1 < line.size()) {
    refuse("text-after-quote", "text follows the closing double quote: " +
                                   Quoted(line.substr(line.find_last_of('"') + 1)) +
                                   "; end the line at the quote");
  } else if (!told) {
    // The line was refused, yet none of the checks above found a cause.
    refuse("not-in-format", "the first line does not end in a double quote; end the line with one");
  }
}

void ImportCheck::LineFindings(const PieceAtHand& piece) {
  // One cause is told for a line: joined lines first, then a zero byte, and only then what the
  // kind of line calls for. The later checks would judge a text that is not the line as written.
  if (JoinsLines(piece.body)) {
    CarriageReturnFinding(piece);
    return;
  }
  if (piece.view.zeroByte) {
    ZeroByteFinding(piece);
    return;
  }
  switch (piece.kind) {
    case PieceKind::kTitleLine:
      TitleFindings(piece);
      break;
    case PieceKind::kTitleAndDataLine:
    case PieceKind::kDataLine:
      DataFindings(piece);
      break;
    case PieceKind::kOtherLine:
      SkippedFindings(piece);
      break;
    // LookAt passes neither kind on to here; the cases are named to keep the switch complete.
    case PieceKind::kFirstLine:
    case PieceKind::kFailedFirstLine:
      break;
  }
}

void ImportCheck::CutLineFinding(const PieceAtHand& piece) {
  // A line of exactly 100 characters leaves a second piece with nothing but its line feed.
  const std::size_t length = WithoutLineFeed(piece.view.bytes).size();
  if (length == 0)
    return;  // the line feed after a cut: an empty line, skipped
  const bool first = piece.view.pieceOfLine == 0;
  // Told in addition to the long-line finding below, so such a piece gives two findings.
  if (first && JoinsLines(piece.body))
    CarriageReturnFinding(piece);
  std::string what;
  Effect effect = Effect::kNone;
  if (piece.data) {
    what = "a data line: " + RowReads(piece.row, piece.values, width_);
    // Only the first piece can be harmless. A later one that makes a row adds a row the file does
    // not show as a line, so it counts as a change even if its numbers read as written.
    const bool exact = first && ReadsAsWritten(SplitFields(piece.body), piece.values, width_);
    effect = exact ? Effect::kNone : Effect::kChanged;
  } else if (piece.kind == PieceKind::kFirstLine) {
    what = "the first line, which gives the main title";
  } else if (piece.kind == PieceKind::kTitleLine) {
    what = "which gives the " + std::string(kColumnNames[piece.lineNumber - 2]) + " title";
  } else {
    what = "which is skipped";
    // A first piece must look like data once its leading blanks are gone. For a later piece one
    // digit is enough, since the cut may have left only the tail of a number.
    const bool lost =
        first ? LooksLikeData(WithoutLeadingBlanks(piece.body)) : HoldsDigit(piece.body);
    effect = lost ? Effect::kDropped : Effect::kNone;
  }
  // With 100 characters before it and 40 of its own, a later piece is told as characters 101 to
  // 140.
  const std::string reason =
      first ? "the line is longer than the 99 characters a line holds before its line feed, so "
              "its first 100 are read as one line, " +
                  what + "; keep each line within 99 characters"
            : "characters " + DecimalText(charsBefore_ + 1) + " to " +
                  DecimalText(charsBefore_ + length) + " are read as a line of their own, " + what;
  Emit(piece, "long-line", effect, reason);
}

void ImportCheck::CarriageReturnFinding(const PieceAtHand& piece) {
  const std::vector<std::string_view> lines = SplitAtCarriageReturns(piece.body);
  std::size_t written = 0;
  bool dataLost = false;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    // Adds 1 for each line that is not blank, so empty lines between returns do not raise the
    // count in the message.
    written += !IsBlankText(lines[k]);
    // The first line, k = 0, is left out because the joined line begins with it. Numbers lost are
    // those on the lines after it: "1 2", "3 4" and "5 6" joined by returns keep a row for the
    // first and count as dropped data.
    dataLost = dataLost || (k > 0 && LooksLikeData(WithoutLeadingBlanks(lines[k])));
  }
  std::string reason =
      "holds carriage returns without a line feed (old Mac line ends), which end no line here, "
      "so " +
      (written >= 2 ? "its " + DecimalText(written) + " lines read"
                    : std::string("what they would end reads")) +
      " as one";
  if (piece.data)
    reason += ": " + RowReads(piece.row, piece.values, width_);
  reason += "; " + std::string(kLineFeedsAdvice);
  Emit(piece, "cr-line-end", dataLost ? Effect::kDropped : Effect::kNone, reason);
}

void ImportCheck::ZeroByteFinding(const PieceAtHand& piece) {
  // The text stops at the zero byte, so one more skips the byte itself: for "1 2", a zero byte and
  // " 3", the text has 3 characters and the hidden rest starts at 4.
  const std::string_view hidden =
      WithoutLineFeed(piece.view.bytes.substr(piece.view.text.size() + 1));
  const bool hides = !IsBlankText(hidden);
  const std::string after = hides ? ", so " + Quoted(hidden) + " after it is not read" : "";
  if (piece.data) {
    // Just a note when nothing but blanks is hidden and the row reads as its fields show;
    // otherwise the row counts as changed.
    const bool exact = !hides && ReadsAsWritten(SplitFields(piece.body), piece.values, width_);
    Emit(piece, "zero-byte", exact ? Effect::kNone : Effect::kChanged,
         "a zero byte ends the line's text" + after + ": " +
             RowReads(piece.row, piece.values, width_) +
             (exact ? "" : "; " + std::string(kZeroByteAdvice)));
  } else if (piece.body.empty()) {
    // Nothing stands before the zero byte, so the line makes no row, and data is lost if what it
    // hides looks like data.
    const bool lost = LooksLikeData(WithoutLeadingBlanks(hidden));
    Emit(piece, "zero-byte", lost ? Effect::kDropped : Effect::kNone,
         "begins with a zero byte, so it is skipped" +
             (lost ? "; " + std::string(kZeroByteAdvice) : std::string()));
  } else {
    Emit(piece, "zero-byte", Effect::kNone, "a zero byte ends the line's text" + after);
  }
}

void ImportCheck::TitleFindings(const PieceAtHand& piece) {
  // Needs a line number from 2 to 4, which the index relies on.
  const std::string column = kColumnNames[piece.lineNumber - 2];
  const std::string_view body = piece.body;
  if (body.empty()) {
    Emit(piece, "title-unset", Effect::kNone, "is empty, so the " + column + " title stays unset");
    return;
  }
  if (body[0] == '"') {
    // A run of quotes counts as one, at either end. In "a" b, quotes included, the title starts at
    // 1 and closes at 2, and the rest from 3 on is told as left out.
    const std::size_t start = body.find_first_not_of('"');
    const std::size_t close = start == kNone ? kNone : body.find('"', start);
    if (start == kNone) {
      // The line feed is no stop character of a quoted title.
      Emit(piece, "empty-title", Effect::kNone,
           "holds only double quotes, so the " + column + " title is a lone line feed");
    } else if (close == kNone) {
      Emit(piece, "no-closing-quote", Effect::kNone,
           "has no closing double quote, so the " + column +
               " title runs to the end of the line, its line feed included");
    } else {
      const std::size_t rest = body.find_first_not_of('"', close);
      if (rest != kNone && !IsBlankText(body.substr(rest)))
        Emit(piece, "text-after-quote", Effect::kNone,
             "the " + column + " title ends at its closing double quote, so " +
                 Quoted(body.substr(rest)) + " after it is left out");
    }
    return;
  }
  // Among the title lines a row with a blank before its first number is taken for a title, so its
  // numbers are lost to the data.
  if (LooksLikeData(WithoutLeadingBlanks(body))) {
    Emit(piece, "data-as-title", Effect::kDropped,
         HowItBegins(body) + ", so it is no data line: its numbers become the " + column +
             " title and are not read; " + std::string(kFirstNumberAdvice));
    return;
  }
  Emit(piece, "unquoted-title", Effect::kNone,
       "has no double quotes, so the whole line, " + Quoted(body) + ", becomes the " + column +
           " title");
}

void ImportCheck::DataFindings(const PieceAtHand& piece) {
  // The first data line always takes the full look, because its width may need telling even when
  // its values read as written. Later lines that read as written stop here, which is the usual
  // path.
  if (piece.firstData)
    WidthFinding(piece);
  else if (PlainLineReadsAsWritten(piece.body, piece.values, width_))
    return;
  std::vector<LineField>& fields = fields_;
  SplitFields(piece.body, fields);
  const int width = width_;
  const double* const read = piece.values;
  const int written = static_cast<int>(fields.size());
  // The first column whose value is not the one written. A column without a field is no mismatch
  // as long as it read as 0; that case is told as a missing value.
  int mismatch = -1;
  for (int v = 0; v < width && mismatch < 0; ++v) {
    const bool asWritten =
        v < written ? fields[v].isNumber && SameValue(fields[v].value, read[v]) : read[v] == 0.0;
    if (!asWritten)
      mismatch = v;
  }
  const auto reads = [&piece, read, width] { return RowReads(piece.row, read, width); };
  // An empty field moves the values after it forward, so that a field
  // beyond the width may well be read.
  bool movedForward = false;
  if (mismatch >= 0) {
    // The first field up to the mismatch that the reader cuts short.
    const LineField* trap = nullptr;
    // A field cut short shifts the values after it, so the cause may stand before the mismatch but
    // not after it. If 1e5 2 is read as 1 5, the mismatch is at 0 and its exponent is the cause.
    for (int v = 0; v <= mismatch && v < written && trap == nullptr; ++v) {
      if (fields[v].trap != FieldTrap::kNone)
        trap = &fields[v];
    }
    // The values meant are shown only if every column has a field that is a number. The count is
    // tested first and keeps the index within the fields.
    bool numbers = written >= width;
    for (int v = 0; v < width && numbers; ++v)
      numbers = fields[v].isNumber;
    std::string reason = (trap ? TrapReason(*trap) : TrapReason(LineField())) + ": " + reads();
    if (numbers) {
      double meant[3];
      for (int v = 0; v < width; ++v)
        meant[v] = fields[v].value;
      reason += ", not " + ValueList(meant, width);
    }
    if (trap != nullptr)
      reason += TrapAdvice(*trap);
    Emit(piece, TrapKind(trap ? trap->trap : FieldTrap::kNone), Effect::kChanged, reason);
    movedForward = trap != nullptr && trap->trap == FieldTrap::kEmpty;
  } else if (written < width) {
    // Here the values present all read as written. For "1 2" in a file of three values, the
    // message says that Z reads as 0.
    Emit(piece, "missing-value", Effect::kChanged,
         "holds " + Plural(static_cast<std::size_t>(written), "value", "values") +
             " where the file's lines carry " + DecimalText(width) + ", so " +
             ColumnNames(written, width - 1) + " read" + (width - written == 1 ? "s" : "") +
             " as 0: " + reads());
  }
  if (written > width && !movedForward) {
    // May follow a mismatch finding for the same line. At width 2, "1 2 3 4" names 3 and 4 as not
    // read.
    std::string dropped;
    for (int v = width; v < written; ++v)
      dropped += (dropped.empty() ? "" : " ") + Quoted(fields[v].text);
    Emit(piece, "extra-value", Effect::kDropped,
         "holds " + DecimalText(written) + " values where the file's lines carry " +
             DecimalText(width) + ", so " + dropped + (written - width == 1 ? " is" : " are") +
             " not read");
  }
}

// The first data line decides for the whole file how many values a line
// carries; say so where it decides otherwise than it reads.
void ImportCheck::WidthFinding(const PieceAtHand& piece) {
  const std::vector<LineField> fields = SplitFields(piece.body);
  const std::size_t written = fields.size();
  // Only three values against another number matter. Four fields at width 2 pass here and are told
  // as extra values by DataFindings.
  if ((written == 3) == (width_ == 3))
    return;
  std::string because;
  std::string advice;
  if (piece.body.find_first_of("wW") != kNone) {
    because = " (the letter w takes one off its count)";
    advice = "; take the letter w out of the first data line";
  } else {
    // The first field that can explain the count decides, and the search stops there. If none
    // does, the finding is told without a cause or advice.
    for (const LineField& field : fields) {
      if (field.trap == FieldTrap::kMarker || field.trap == FieldTrap::kNotANumber ||
          field.trap == FieldTrap::kEmpty) {
        because = " (" + (field.text.empty() ? std::string("an empty field") : Quoted(field.text)) +
                  " holds no number)";
        advice = "; give every field of the first data line a number";
        break;
      }
      if (field.trap == FieldTrap::kExponent) {
        because = " (an exponent letter ends one number and starts another)";
        advice = "; write its numbers in fixed notation";
        break;
      }
    }
  }
  // At width 3 with another number of fields, lines are read with a value too many, a change. At
  // width 2 the line must have had three fields, so the third is dropped.
  const bool three = width_ == 3;
  Emit(piece, "width", three ? Effect::kChanged : Effect::kDropped,
       "holds " + Plural(written, "value", "values") +
           ", but as the first data line it counts as " + (three ? "3" : "2") + because +
           ", so every line of the file is read as " + (three ? "three values" : "two values") +
           (three ? "" : " and its third is lost") + advice);
}

void ImportCheck::SkippedFindings(const PieceAtHand& piece) {
  const std::string_view body = piece.body;
  if (IsBlankText(body))
    return;
  if (body[0] == ' ' || body[0] == '\t') {
    // The same numbers without the blanks would have made a row, so they count as dropped; other
    // indented text is only noted.
    if (LooksLikeData(WithoutLeadingBlanks(body)))
      Emit(piece, "leading-blank", Effect::kDropped,
           HowItBegins(body) + ", so it is skipped and its numbers are not read; " +
               std::string(kFirstNumberAdvice));
    else
      Emit(piece, "text-line", Effect::kNone, "a line of text is skipped");
    return;
  }
  if (body[0] == '"') {
    std::string unquoted(body);
    // Every quote goes, not just the outer pair, so numbers quoted one by one are recognised too.
    unquoted.erase(std::remove(unquoted.begin(), unquoted.end(), '"'), unquoted.end());
    if (LooksLikeData(unquoted))
      Emit(piece, "quoted-line", Effect::kDropped,
           "holds numbers in double quotes, which make no data line, so it is skipped; write "
           "the numbers without quotes");
    else
      Emit(piece, "quoted-line", Effect::kNone, "a quoted line after line 4 is skipped");
    return;
  }
  const std::vector<LineField> fields = SplitFields(body);
  // Comes before the test for text with numbers after it, because a marker in the first cell
  // stands for a row even if nothing else on the line looks like data.
  if (!fields.empty() && fields[0].trap == FieldTrap::kMarker) {
    Emit(piece, "marker", Effect::kDropped,
         HowItBegins(body) +
             ", so the row is skipped and the rows after it move up; write a number in its place");
    return;
  }
  if (fields.size() >= 2) {
    // Relies on the fields being views into `body`: the distance between the two pointers is where
    // the second field starts. For "May 3 4" that is 4, which leaves "3 4" to be judged.
    const std::size_t rest = static_cast<std::size_t>(fields[1].text.data() - body.data());
    if (LooksLikeData(body.substr(rest))) {
      Emit(
          piece, "text-line", Effect::kDropped,
          "begins with the text " + Quoted(fields[0].text) + ", so it is skipped with its numbers");
      return;
    }
  }
  Emit(piece, "text-line", Effect::kNone, "a line of text is skipped");
}

void ImportCheck::EndOfTextFinding(const char* path) {
  Finding finding;
  finding.kind = "ctrl-z";
  // A mark inside a line ends that line; one after a line feed begins the next.
  finding.line = !anyPiece_ ? 1 : lastLine_ + (lastEndsLine_ && !lastLineFeedAdded_ ? 1 : 0);
  const std::string start = "a Ctrl-Z (byte 26) ends the file for reading, so ";
  // Only a regular file can be read again; a pipe has given all it had.
  std::FILE* file = std::fopen(path, "rb");
  // Starts one byte past the mark. The order of the tests keeps a failed open from reaching the
  // other two calls.
  const bool reread = file != nullptr && vxformat::IsRegularFile(file) &&
                      vxformat::SeekTo(file, static_cast<std::uint64_t>(endOfTextMark_) + 1);
  if (!reread) {
    // What follows cannot be looked at, so it is taken as lost data.
    finding.effect = Effect::kDropped;
    finding.reason = start + "what follows it is never read; " + kCtrlZAdvice;
  } else {
    std::size_t bytes = 0, lineFeeds = 0;
    bool digits = false;
    char block[65536];
    std::size_t got;
    // Reads in blocks and keeps only counts, so the memory used does not grow with what follows
    // the mark.
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
      bytes += got;
      lineFeeds += static_cast<std::size_t>(std::count(block, block + got, '\n'));
      digits = digits || HoldsDigit(std::string_view(block, got));
    }
    // Without a digit after the mark there are no numbers to lose, so the finding stays a note.
    finding.effect = digits ? Effect::kDropped : Effect::kNone;
    finding.reason = bytes == 0 ? "a Ctrl-Z (byte 26) ends the file; nothing follows it"
                                : start + "the " + Plural(bytes, "byte", "bytes") + " after it (" +
                                      Plural(lineFeeds, "line feed", "line feeds") + ") " +
                                      (bytes == 1 ? "is" : "are") + " never read" +
                                      (digits ? "; " + std::string(kCtrlZAdvice) : std::string());
  }
  if (file != nullptr)
    std::fclose(file);
  Emit(finding);
}

bool ImportCheck::Finish(const char* path, const ReadResult& result, const HeaderInfo& info,
                         const char* unwritten) {
  // A last line that stops right at the Ctrl-Z lacks its line feed because of the mark.
  // EndOfTextFinding tells that, so the finding below is left out.
  const bool endsAtMark =
      endOfTextMark_ >= 0 && lastEnd_ == static_cast<std::uint64_t>(endOfTextMark_);
  if (result.ok() && lastLineFeedAdded_ && !endsAtMark) {
    Finding finding;
    finding.line = lastLine_;
    finding.kind = "no-final-line-feed";
    finding.reason = "the last line has no line feed; the import reads it as if it had one";
    Emit(finding);
  }
  if (result.ok() && endOfTextMark_ >= 0)
    EndOfTextFinding(path);

  // A reference to the running tallies, not a copy, so the findings emitted further down are still
  // counted in the summary.
  Summary& summary = counts_;
  summary.read = result.ok();
  if (result.ok()) {
    const char* const columnTitles[] = {info.xTitle, info.yTitle, info.zTitle};
    for (int c = 0; c < 3; ++c) {
      if (linesRead_ >= c + 2 || std::strcmp(columnTitles[c], unwritten) != 0)
        continue;
      Finding finding;
      finding.kind = "title-unset";
      finding.reason = "there is no line " + DecimalText(c + 2) + " to read, so the " +
                       kColumnNames[c] + " title stays unset";
      Emit(finding);
    }
    if (info.dataLineCount == 0) {
      Finding finding;
      finding.kind = "no-data";
      finding.effect = Effect::kRefused;
      finding.reason =
          "no line begins with a number, so an import refuses the file: it holds no valid data";
      Emit(finding);
    }
    // Parts compare row by row and set changed_; the scan and the data pass are compared by number
    // of rows and by hash. Either kind of difference means that the findings may not describe the
    // rows stored.
    if (changed_ || storedRows_ != predictedRows_ || storedHash_ != predictedHash_) {
      Finding finding;
      finding.kind = "file-changed";
      finding.effect = Effect::kChanged;
      finding.reason =
          "the data pass stored other rows than the scan's lines make: the file changed while it "
          "was read, or it is a pipe, which cannot be read twice; check it again once nothing "
          "writes it, and not through a pipe";
      Emit(finding);
    }
    summary.dataLines = info.dataLineCount;
    summary.values = info.valueCount;
    summary.rowsStored = static_cast<std::size_t>(info.dataLineCount);
    const char* const titles[] = {info.mainTitle, info.xTitle, info.yTitle, info.zTitle};
    for (int t = 0; t < 4; ++t) {
      // A title nobody wrote stays as the summary had it, so the filler text does not show up as a
      // title.
      if (std::strcmp(titles[t], unwritten) != 0)
        summary.titles[t] = titles[t];
    }
  }
  // Comes after the last Emit, so the tallies are complete. A failed read gets here too, with
  // `read` false and the findings made so far.
  sink_.Summarized(summary);
  return summary.AltersData();
}

}  // namespace vxcheck
