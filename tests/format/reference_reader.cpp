/*
 * Reads a data file's bytes in two separate passes over one line splitter: ScanHeader takes the
 * titles, the data line count and the values per line, and ReadDataLines stores the rows. Both
 * count a line as data when its first character is numeric, so they agree on the rows unless
 * rowCapacity ends the second pass early. The data pass does not work out hasZ again but takes it
 * from the caller.
 */
#include "reference_reader.h"

#include <cstdlib>
#include <cstring>

using vxformat::COLUMN_TITLE_MAX;
using vxformat::HeaderInfo;
using vxformat::MAIN_TITLE_MAX;
using vxformat::MAX_LINE_CHARS;

namespace reference {

namespace {

const char kNumeric[] = "+-.0123456789";

bool Numeric(char c) {
  // strchr also finds the terminating zero of kNumeric, so without the first test a zero byte
  // would pass as numeric.
  return c != '\0' && std::strchr(kNumeric, c) != nullptr;
}

bool Digit(char c) {
  return c >= '0' && c <= '9';
}

bool Space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The content that text mode delivers: up to Ctrl-Z, a final line feed
// supplied when the last line lacks one, and CR LF read as LF.
std::string TextContent(const std::string& fileBytes) {
  std::string content;
  for (char c : fileBytes) {
    if (c == 26)
      break;
    content += c;
  }
  // This comes after the Ctrl-Z cut and before the CR LF step, so a last line "1 2\r" gains a line
  // feed and then loses its CR.
  if (!content.empty() && content.back() != '\n')
    content += '\n';
  std::string text;
  for (std::size_t i = 0; i < content.size(); ++i) {
    if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n')
      continue;
    text += content[i];
  }
  return text;
}

// Copies the first run between stop characters, as strtok would cut it, so leading stops are
// skipped. The field needs room for maxChars characters and the terminating zero.
void SetTitle(char* field, std::size_t maxChars, const std::string& line, char stop) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == stop)
    ++i;
  if (i == line.size())
    return;  // nothing but stop characters: no run, nothing written
  std::string run;
  while (i < line.size() && line[i] != stop)
    run += line[i++];
  if (run.size() > maxChars)
    run.resize(maxChars);
  std::memcpy(field, run.c_str(), run.size() + 1);
}

}  // namespace

std::vector<std::string> ReadLines(const std::string& fileBytes) {
  const std::string text = TextContent(fileBytes);
  std::vector<std::string> lines;
  std::string piece;
  for (char c : text) {
    piece += c;
    // The size counts the bytes before the zero-byte cut. A line whose text is exactly
    // MAX_LINE_CHARS long leaves its line feed as a piece of its own.
    if (c == '\n' || piece.size() == static_cast<std::size_t>(MAX_LINE_CHARS)) {
      lines.push_back(piece.c_str());  // the text ends at a zero byte
      piece.clear();
    }
  }
  if (!piece.empty())
    lines.push_back(piece.c_str());
  return lines;
}

// Counts the places where a numeric run ends, so the last value counts only if something follows
// it: "1 2 3\n" gives 3, but "1 2 3" gives 2. A w or W takes off one, however many there are.
bool IsThreeValueLine(const std::string& line) {
  if (line.empty())
    return false;
  int count = 0;
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (!Numeric(line[i]) && Numeric(line[i - 1]))
      ++count;
  }
  if (line.find_first_of("wW") != std::string::npos)
    --count;
  return count == 3;
}

int ScanHeader(const std::string& fileBytes, HeaderInfo& info) {
  info.dataLineCount = 0;
  info.hasZ = false;
  info.valueCount = 2;
  info.dataLineCountOverflow = false;
  int lineNumber = 0;
  for (const std::string& line : ReadLines(fileBytes)) {
    if (lineNumber == 0) {
      // The last but one character is the closing quote, since a line feed follows it: in
      // "\"T\"\n", of size 4, it is index 2. The size test comes first to keep size() - 2 from
      // wrapping round.
      if (line.size() < 2 || line[0] != '"' || line[line.size() - 2] != '"')
        return 0;
    }
    ++lineNumber;
    const char first = line.empty() ? '\0' : line[0];
    if (lineNumber == 1) {
      SetTitle(info.mainTitle, MAIN_TITLE_MAX, line, '"');
    } else if (lineNumber <= 4) {
      char* field = lineNumber == 2 ? info.xTitle : lineNumber == 3 ? info.yTitle : info.zTitle;
      const char* untitled = lineNumber == 2   ? "Untitled (X)"
                             : lineNumber == 3 ? "Untitled (Y)"
                                               : "Untitled (Z)";
      if (first == '"')
        SetTitle(field, COLUMN_TITLE_MAX, line, '"');
      else if (Numeric(first))
        std::strcpy(field, untitled);
      else
        SetTitle(field, COLUMN_TITLE_MAX, line, '\n');
    }
    if (Numeric(first)) {
      ++info.dataLineCount;
      // The first data line settles the number of values for the whole file.
      if (info.dataLineCount == 1) {
        info.hasZ = IsThreeValueLine(line);
        info.valueCount = info.hasZ ? 3 : 2;
      }
    }
  }
  return 1;
}

double ConvertToken(const std::string& token) {
  std::size_t i = 0;
  while (i < token.size() && Space(token[i]))
    ++i;
  const std::size_t start = i;
  if (i < token.size() && (token[i] == '+' || token[i] == '-'))
    ++i;
  int digits = 0;
  while (i < token.size() && Digit(token[i])) {
    ++i;
    ++digits;
  }
  if (i < token.size() && token[i] == '.') {
    ++i;
    while (i < token.size() && Digit(token[i])) {
      ++i;
      ++digits;
    }
  }
  // Digits on either side of the full stop count, so "5." and ".5" convert while "." and "-" give
  // 0.
  if (digits == 0)
    return 0.0;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < token.size() && (token[j] == '+' || token[j] == '-'))
      ++j;
    // An exponent belongs to the number only if a digit follows: "2e+" converts as 2.
    if (j < token.size() && Digit(token[j])) {
      while (j < token.size() && Digit(token[j]))
        ++j;
      i = j;
    }
  }
  // Only the checked span reaches strtod, so none of its other forms can.
  const std::string number = token.substr(start, i - start);
  return std::strtod(number.c_str(), nullptr);
}

// The first `count` non-numeric characters become the separators, one per value. "1e5 2\n" is cut
// at 'e' and then at ' ', giving 1 and 5; "1  2e5\n" has two spaces as separators, so its second
// token keeps the exponent and gives 200000.
void ParseValues(const std::string& lineText, int count, double* values) {
  char separators[3][2] = {};
  int found = 0;
  for (char c : lineText) {
    if (found < count && !Numeric(c))
      separators[found++][0] = c;
  }
  // strtok writes zeros into what it cuts, so it works on a copy.
  std::vector<char> buffer(lineText.begin(), lineText.end());
  buffer.push_back('\0');
  for (int v = 0; v < count; ++v) {
    // Values from here on keep what the caller put in them.
    if (separators[v][0] == '\0')
      return;
    const char* token = std::strtok(v == 0 ? buffer.data() : nullptr, separators[v]);
    if (token == nullptr)
      return;
    values[v] = ConvertToken(token);
  }
}

std::size_t ReadDataLines(const std::string& fileBytes, double* xColumn, double* yColumn,
                          double* zColumn, bool hasZ, std::size_t rowCapacity) {
  std::size_t row = 0;
  for (const std::string& line : ReadLines(fileBytes)) {
    if (line.empty() || !Numeric(line[0]))
      continue;
    if (row == rowCapacity)
      break;
    // Set anew for each row, so a value the line lacks is stored as 0 and not as the previous
    // row's.
    double values[3] = {0.0, 0.0, 0.0};
    ParseValues(line, hasZ ? 3 : 2, values);
    xColumn[row] = values[0];
    yColumn[row] = values[1];
    if (hasZ)
      zColumn[row] = values[2];
    ++row;
  }
  return row;
}

}  // namespace reference
