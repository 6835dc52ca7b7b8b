#include "datafile.h"

#include "datafile_tuning.h"
#include "fixed_point.h"
#include "line_reader.h"
#include "number.h"

#include <cstring>

using vxformat_internal::ConvertRun;
using vxformat_internal::ConvertToken;
using vxformat_internal::LineReader;
using vxformat_internal::ReaderTuning;

namespace {

bool StartsNumeric(std::string_view line) {
  return !line.empty() && IsNumericChar(static_cast<unsigned char>(line[0]));
}

std::string_view UpToZero(std::string_view line) {
  const void* zero = std::memchr(line.data(), '\0', line.size());
  if (zero == nullptr)
    return line;
  return line.substr(0, static_cast<std::size_t>(static_cast<const char*>(zero) - line.data()));
}

bool PassesFirstLineTest(std::string_view line) {
  return line.size() >= 2 && line.front() == '"' && line[line.size() - 2] == '"';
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

void SetTitle(HeaderInfo& info, int lineNumber, std::string_view line) {
  if (lineNumber == 1) {
    TakeTitle(line, '"', info.mainTitle, MAIN_TITLE_MAX);
    return;
  }
  static const char* const kDefaultTitles[] = {"Untitled (X)", "Untitled (Y)", "Untitled (Z)"};
  char* const fields[] = {info.xTitle, info.yTitle, info.zTitle};
  char* const field = fields[lineNumber - 2];
  if (StartsNumeric(line))
    std::strcpy(field, kDefaultTitles[lineNumber - 2]);
  else if (!line.empty() && line.front() == '"')
    TakeTitle(line, '"', field, COLUMN_TITLE_MAX);
  else
    TakeTitle(line, '\n', field, COLUMN_TITLE_MAX);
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
    if (!IsNumericChar(static_cast<unsigned char>(text[i])))
      separators[separatorCount++] = text[i];
  }
  std::size_t pos = 0;
  for (int v = 0; v < separatorCount; ++v) {
    const char separator = separators[v];
    while (pos < size && text[pos] == separator)
      ++pos;
    if (pos == size)
      return;
    const void* hit = std::memchr(text + pos, separator, size - pos);
    const std::size_t tokenEnd =
        hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text) : size;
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
    if (!converted || (stop != end && IsNumericChar(static_cast<unsigned char>(*stop)))) {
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
  bool previousNumeric = !line.empty() && IsNumericChar(static_cast<unsigned char>(line[0]));
  bool hasW = !line.empty() && (line[0] == 'w' || line[0] == 'W');
  for (std::size_t i = 1; i < line.size(); ++i) {
    const bool numeric = IsNumericChar(static_cast<unsigned char>(line[i]));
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

namespace vxformat_internal {

int ScanHeaderTuned(std::FILE* file, HeaderInfo& info, const ReaderTuning& tuning) {
  info.dataLineCount = 0;
  info.valueCount = 2;
  info.hasZ = false;
  info.dataLineCountOverflow = false;

  LineReader reader(file, tuning.blockBytes);
  std::string_view line;
  const std::int32_t limit = tuning.maxDataLineCount;
  int lineNumber = 0;
  while (lineNumber < 4 && reader.Next(line)) {
    if (lineNumber == 0 && !PassesFirstLineTest(line))
      return 0;
    SetTitle(info, ++lineNumber, line);
    if (StartsNumeric(line) && !CountDataLine(info, line, limit))
      return 1;
  }
  // Up to the first data line, which decides the width.
  while (info.dataLineCount == 0 && reader.Next(line)) {
    if (StartsNumeric(line) && !CountDataLine(info, line, limit))
      return 1;
  }
  // From then on only the count changes: the hot loop of the scan. One
  // piece beyond the limit is enough to know that the count overflows.
  const std::size_t room = static_cast<std::size_t>(limit - info.dataLineCount);
  const std::size_t counted = reader.CountNumericPieces(room + 1);
  if (counted > room) {
    info.dataLineCount = limit;
    info.dataLineCountOverflow = true;
  } else {
    info.dataLineCount += static_cast<std::int32_t>(counted);
  }
  return 1;
}

std::size_t ReadDataLinesTuned(std::FILE* file, double* xColumn, double* yColumn, double* zColumn,
                               bool hasZ, std::size_t rowCapacity, const ReaderTuning& tuning) {
  std::rewind(file);
  LineReader reader(file, tuning.blockBytes);
  std::string_view line;
  std::size_t row = 0;
  while (row < rowCapacity && reader.Next(line)) {
    if (!StartsNumeric(line))
      continue;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    if (hasZ) {
      double* const values[] = {&x, &y, &z};
      CutRegularValues(line, true, values);
      zColumn[row] = z;
    } else {
      double* const values[] = {&x, &y};
      CutRegularValues(line, true, values);
    }
    xColumn[row] = x;
    yColumn[row] = y;
    ++row;
  }
  return row;
}

}  // namespace vxformat_internal

int ScanHeader(std::FILE* file, HeaderInfo& info) {
  return vxformat_internal::ScanHeaderTuned(file, info, ReaderTuning());
}

std::size_t ReadDataLines(std::FILE* file, double* xColumn, double* yColumn, double* zColumn,
                          bool hasZ, std::size_t rowCapacity) {
  return vxformat_internal::ReadDataLinesTuned(file, xColumn, yColumn, zColumn, hasZ, rowCapacity,
                                               ReaderTuning());
}
