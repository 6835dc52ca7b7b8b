#include "vxformat/datafile.h"

#include "byte_search.h"
#include "count_in_stretches.h"
#include "reader_tuning.h"
#include "fixed_point.h"
#include "line_rules.h"
#include "line_reader.h"
#include "number.h"
#include "numeric_table.h"

#include <cstring>

namespace vxformat {

using internal::ConvertRun;
using internal::ConvertToken;
using internal::IsNumericByte;
using internal::LineReader;
using internal::ReaderTuning;
using internal::RegularLines;
using internal::RegularLineTaker;
using internal::RowSink;

namespace {

std::string_view UpToZero(std::string_view line) {
  const void* zero = std::memchr(line.data(), '\0', line.size());
  if (zero == nullptr)
    return line;
  return line.substr(0, static_cast<std::size_t>(static_cast<const char*>(zero) - line.data()));
}

// Writes the text into the field, cut to its length.
void CopyTitle(std::string_view text, char* field, std::size_t maxChars) {
  const std::size_t length = text.size() < maxChars ? text.size() : maxChars;
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

// Writes the first run of characters other than `stop` into the field, cut
// to its length; a line of nothing but stop characters leaves it as it was.
void TakeTitle(std::string_view line, char stop, char* field, std::size_t maxChars) {
  std::size_t begin = 0;
  while (begin < line.size() && line[begin] == stop)
    ++begin;
  if (begin == line.size())
    return;
  std::size_t end = line.find(stop, begin);
  if (end == std::string_view::npos)
    end = line.size();
  CopyTitle(line.substr(begin, end - begin), field, maxChars);
}

// Counts a data line; false once the count has reached its limit.
bool CountDataLine(HeaderInfo& info, std::string_view line, std::int32_t limit) {
  if (info.dataLineCount == limit) {
    info.dataLineCountOverflow = true;
    return false;
  }
  if (++info.dataLineCount == 1) {
    info.hasZ = IsThreeValueLine(line);
    info.valueCount = info.hasZ ? 3 : 2;
  }
  return true;
}

// Cuts up to N values from a line's text (free of zero bytes), each with the
// separator that the line itself chose for it: the N first non-numeric
// characters. Cutting works like strtok: separators before a token are
// skipped, and the one that ends a token is consumed.
template <int N>
[[gnu::noinline]] void CutValues(std::string_view line, double* const (&values)[N]) {
  const char* const text = line.data();
  const std::size_t size = line.size();
  char separators[N];
  int separatorCount = 0;
  for (std::size_t i = 0; i < size && separatorCount < N; ++i) {
    if (!IsNumericByte(static_cast<unsigned char>(text[i])))
      separators[separatorCount++] = text[i];
  }
  std::size_t pos = 0;
  for (int v = 0; v < separatorCount; ++v) {
    const char separator = separators[v];
    while (pos < size && text[pos] == separator)
      ++pos;
    if (pos == size)
      return;
    const char* hit = internal::FindByte(text + pos, size - pos, separator);
    const std::size_t tokenEnd = hit ? static_cast<std::size_t>(hit - text) : size;
    *values[v] = ConvertToken(text + pos, text + tokenEnd);
    pos = hit ? tokenEnd + 1 : size;
  }
}

// The same cut in one walk for the usual line, in which each value is a
// numeric run ended by a single separator: then the n-th separator is the
// character that ends the n-th run, and each token is that run. Any other
// line goes to CutValues.
// paddedEnd: readable bytes follow the text (see ConvertRun).
// Inlined into the data pass, where it runs once per line: a call costs
// the saving of every register it uses.
template <int N>
[[gnu::always_inline]] inline void CutRegularValues(std::string_view line, bool paddedEnd,
                                                    double* const (&values)[N]) {
  const char* p = line.data();
  const char* const end = p + line.size();
  double found[N];
  int count = 0;
  for (; count < N; ++count) {
    const char* stop;
    const bool converted = ConvertRun(p, end, paddedEnd, found[count], stop);
    if (!converted || (stop != end && IsNumericByte(static_cast<unsigned char>(*stop)))) {
      CutValues(line, values);
      return;
    }
    // A run that reaches the end of the text has no separator: not read.
    if (stop == end)
      break;
    p = stop + 1;
  }
  for (int v = 0; v < count; ++v)
    *values[v] = found[v];
}

}  // namespace

namespace internal {

// The scan's rules for one line (line_rules.h), which the read-back
// verdict applies to the lines a writer writes.
bool IsDataLine(std::string_view line) {
  return !line.empty() && IsNumericByte(static_cast<unsigned char>(line[0]));
}

bool PassesFirstLine(std::string_view line) {
  return line.size() >= 2 && line.front() == '"' && line[line.size() - 2] == '"';
}

PieceKind ScanKind(int lineNumber, std::string_view text) {
  if (lineNumber == 1)
    return PassesFirstLine(text) ? PieceKind::kFirstLine : PieceKind::kFailedFirstLine;
  const bool data = IsDataLine(text);
  if (lineNumber <= 4)
    return data ? PieceKind::kTitleAndDataLine : PieceKind::kTitleLine;
  return data ? PieceKind::kDataLine : PieceKind::kOtherLine;
}

void TakeLineTitle(HeaderInfo& info, int lineNumber, std::string_view line) {
  if (lineNumber == 1) {
    TakeTitle(line, '"', info.mainTitle, MAIN_TITLE_MAX);
    return;
  }
  static const char* const kDefaultTitles[] = {"Untitled (X)", "Untitled (Y)", "Untitled (Z)"};
  char* const fields[] = {info.xTitle, info.yTitle, info.zTitle};
  char* const field = fields[lineNumber - 2];
  if (IsDataLine(line))
    std::strcpy(field, kDefaultTitles[lineNumber - 2]);
  else if (!line.empty() && line.front() == '"')
    TakeTitle(line, '"', field, COLUMN_TITLE_MAX);
  else
    TakeTitle(line, '\n', field, COLUMN_TITLE_MAX);
}

}  // namespace internal

bool IsNumericChar(unsigned char c) {
  return IsNumericByte(c);
}

void StartTitles(HeaderInfo& info, const char* text) {
  const std::string_view start(text);
  CopyTitle(start, info.mainTitle, MAIN_TITLE_MAX);
  CopyTitle(start, info.xTitle, COLUMN_TITLE_MAX);
  CopyTitle(start, info.yTitle, COLUMN_TITLE_MAX);
  CopyTitle(start, info.zTitle, COLUMN_TITLE_MAX);
}

bool IsThreeValueLine(std::string_view line) {
  line = UpToZero(line);
  int runEnds = 0;
  bool previousNumeric = !line.empty() && IsNumericByte(static_cast<unsigned char>(line[0]));
  bool hasW = !line.empty() && (line[0] == 'w' || line[0] == 'W');
  for (std::size_t i = 1; i < line.size(); ++i) {
    const bool numeric = IsNumericByte(static_cast<unsigned char>(line[i]));
    runEnds += previousNumeric && !numeric;
    hasW = hasW || line[i] == 'w' || line[i] == 'W';
    previousNumeric = numeric;
  }
  return runEnds - (hasW ? 1 : 0) == 3;
}

void ParseTwoValues(std::string_view line, double& x, double& y) {
  double* const values[] = {&x, &y};
  CutRegularValues(UpToZero(line), false, values);
}

void ParseThreeValues(std::string_view line, double& x, double& y, double& z) {
  double* const values[] = {&x, &y, &z};
  CutRegularValues(UpToZero(line), false, values);
}

namespace internal {

namespace {

// The pieces of a file as a pass takes them: at full speed when nobody
// watches, or one by one, each shown to the observer. The passes are
// written once, over either.
class FastPieces {
 public:
  explicit FastPieces(LineReader& reader, RegularLineTaker regularLines = nullptr)
      : reader_(reader), regularLines_(regularLines) {}
  // The scan's pieces, which record the split points of the data pass and
  // may count in stretches on threads (see count_in_stretches.h).
  FastPieces(LineReader& reader, std::FILE* file, const ReaderTuning& tuning, SplitPoints* splits)
      : reader_(reader), regularLines_(nullptr), splits_(splits), file_(file), tuning_(&tuning) {}
  bool Next(std::string_view& text) { return reader_.Next(text); }
  void Scanned(PieceKind) {}
  void Stored(std::size_t, const double*, int) {}
  // The scan's count of the rest of the file, without a text per piece.
  std::size_t CountNumeric(std::size_t most, std::size_t linesBefore) {
    std::size_t count = 0;
    if (splits_ != nullptr && !reader_.ReadToEnd() &&
        CountNumericInStretches(file_, reader_.NextPieceOffset(), *tuning_, most, linesBefore,
                                *splits_, count))
      return count;
    return reader_.CountNumericPieces(most, splits_, linesBefore);
  }
  // The data pass's regular lines that the buffer holds, straight from it;
  // returns the next row.
  std::size_t TakeRegularLines(double* const (&columns)[3], std::size_t row, std::size_t capacity) {
    if (regularLines_ == nullptr)
      return row;
    const char* begin;
    const char* end;
    reader_.BufferedText(begin, end);
    RowSink rows{{columns[0], columns[1], columns[2]}, row, capacity};
    reader_.SkipTo(regularLines_(begin, end, rows));
    return rows.row;
  }

 private:
  LineReader& reader_;
  const RegularLineTaker regularLines_;
  SplitPoints* const splits_ = nullptr;
  std::FILE* const file_ = nullptr;
  const ReaderTuning* const tuning_ = nullptr;
};

class ObservedPieces {
 public:
  ObservedPieces(LineReader& reader, ReadObserver& observer)
      : reader_(reader), observer_(observer) {}
  bool Next(std::string_view& text) {
    if (!reader_.NextPiece(piece_))
      return false;
    ++lineNumber_;
    text = piece_.text;
    return true;
  }
  void Scanned(PieceKind kind) { observer_.ScanPiece(piece_, lineNumber_, kind); }
  void Stored(std::size_t row, const double* values, int count) {
    observer_.DataLine(piece_, row, values, count);
  }
  std::size_t TakeRegularLines(double* const (&)[3], std::size_t row, std::size_t) { return row; }
  std::size_t CountNumeric(std::size_t most, std::size_t) {
    std::size_t count = 0;
    std::string_view text;
    while (count < most && Next(text)) {
      const bool numeric = IsDataLine(text);
      Scanned(numeric ? PieceKind::kDataLine : PieceKind::kOtherLine);
      count += numeric;
    }
    return count;
  }
  // Told once the scan has read to where the file ends for reading.
  void ReachedEnd() {
    if (reader_.EndOfTextMarkOffset() >= 0)
      observer_.EndOfTextMark(static_cast<std::uint64_t>(reader_.EndOfTextMarkOffset()));
  }

 private:
  LineReader& reader_;
  ReadObserver& observer_;
  PieceView piece_{};
  int lineNumber_ = 0;
};

template <class Pieces>
int Scan(Pieces& pieces, HeaderInfo& info, std::int32_t limit) {
  info.dataLineCount = 0;
  info.valueCount = 2;
  info.hasZ = false;
  info.dataLineCountOverflow = false;

  std::string_view line;
  int lineNumber = 0;
  while (lineNumber < 4 && pieces.Next(line)) {
    const PieceKind kind = ScanKind(++lineNumber, line);
    if (kind == PieceKind::kFailedFirstLine) {
      pieces.Scanned(kind);
      return 0;
    }
    TakeLineTitle(info, lineNumber, line);
    pieces.Scanned(kind);
    if (IsDataLine(line) && !CountDataLine(info, line, limit))
      return 1;
  }
  // Up to the first data line, which decides the width; every line here
  // comes after the title lines.
  while (info.dataLineCount == 0 && pieces.Next(line)) {
    const PieceKind kind = ScanKind(5, line);
    pieces.Scanned(kind);
    if (kind == PieceKind::kDataLine && !CountDataLine(info, line, limit))
      return 1;
  }
  // From then on only the count changes: the hot loop of the scan. One
  // piece beyond the limit is enough to know that the count overflows.
  const std::size_t room = static_cast<std::size_t>(limit - info.dataLineCount);
  const std::size_t counted =
      pieces.CountNumeric(room + 1, static_cast<std::size_t>(info.dataLineCount));
  if (counted > room) {
    info.dataLineCount = limit;
    info.dataLineCountOverflow = true;
  } else {
    info.dataLineCount += static_cast<std::int32_t>(counted);
  }
  return 1;
}

template <class Pieces>
std::size_t ReadRows(Pieces& pieces, double* xColumn, double* yColumn, double* zColumn, bool hasZ,
                     std::size_t rowCapacity) {
  double* const columns[3] = {xColumn, yColumn, zColumn};
  std::string_view line;
  std::size_t row = 0;
  while (row < rowCapacity) {
    // The usual lines in bulk where a fast path takes them; each line that
    // none takes is a piece of its own.
    row = pieces.TakeRegularLines(columns, row, rowCapacity);
    if (row == rowCapacity || !pieces.Next(line))
      break;
    if (!IsDataLine(line))
      continue;
    double xyz[3] = {0.0, 0.0, 0.0};
    if (hasZ) {
      double* const values[] = {&xyz[0], &xyz[1], &xyz[2]};
      CutRegularValues(line, true, values);
      zColumn[row] = xyz[2];
    } else {
      double* const values[] = {&xyz[0], &xyz[1]};
      CutRegularValues(line, true, values);
    }
    xColumn[row] = xyz[0];
    yColumn[row] = xyz[1];
    pieces.Stored(row, xyz, hasZ ? 3 : 2);
    ++row;
  }
  return row;
}

}  // namespace

int ScanHeaderTuned(std::FILE* file, HeaderInfo& info, const ReaderTuning& tuning,
                    SplitPoints* splits) {
  LineReader reader(file, tuning.blockBytes);
  if (tuning.observer == nullptr) {
    FastPieces pieces(reader, file, tuning, splits);
    return Scan(pieces, info, tuning.maxDataLineCount);
  }
  ObservedPieces pieces(reader, *tuning.observer);
  const int result = Scan(pieces, info, tuning.maxDataLineCount);
  pieces.ReachedEnd();
  return result;
}

std::size_t ReadDataLinesTuned(std::FILE* file, double* xColumn, double* yColumn, double* zColumn,
                               bool hasZ, std::size_t rowCapacity, const ReaderTuning& tuning) {
  LineReader reader(file, tuning.blockBytes);
  if (tuning.observer == nullptr)
    return ReadDataLinesFrom(reader, xColumn, yColumn, zColumn, hasZ, rowCapacity, tuning);
  ObservedPieces pieces(reader, *tuning.observer);
  return ReadRows(pieces, xColumn, yColumn, zColumn, hasZ, rowCapacity);
}

std::size_t ReadDataLinesFrom(LineReader& reader, double* xColumn, double* yColumn, double* zColumn,
                              bool hasZ, std::size_t rowCapacity, const ReaderTuning& tuning) {
  FastPieces pieces(reader, RegularLines(tuning.lineParser, hasZ ? 3 : 2));
  return ReadRows(pieces, xColumn, yColumn, zColumn, hasZ, rowCapacity);
}

}  // namespace internal

}  // namespace vxformat
