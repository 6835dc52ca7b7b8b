// The Varlomet data file reader: the header scan and the data line parser.
// Portable C++17 with no Windows header; built natively and into the filter.
#ifndef VX_FORMAT_DATAFILE_H
#define VX_FORMAT_DATAFILE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

// The characters that start and make up a number in this format.
inline constexpr char NUMERIC_CHARS[] = "+-.0123456789";

// Both passes read the file in line pieces of at most this many characters.
inline constexpr int MAX_LINE_CHARS = 100;

// Longest titles the scan keeps, terminator excluded.
inline constexpr int MAIN_TITLE_MAX = 510;
inline constexpr int COLUMN_TITLE_MAX = 255;

// What the header scan learns about a file. The caller gives the title
// fields their starting content; the scan writes only the titles the file
// has, and sets every count itself.
struct HeaderInfo {
  char mainTitle[MAIN_TITLE_MAX + 2];
  char xTitle[COLUMN_TITLE_MAX + 1];
  char yTitle[COLUMN_TITLE_MAX + 1];
  char zTitle[COLUMN_TITLE_MAX + 1];
  std::int32_t dataLineCount;
  std::int32_t valueCount;
  bool hasZ;
  // Set when the file has more data lines than dataLineCount can hold; the
  // count then stops at INT32_MAX and the file cannot be imported whole.
  bool dataLineCountOverflow;
};

// Gives every title field of `info` the same starting content, cut to the
// field: a field that still holds it after the scan was written by no line.
void StartTitles(HeaderInfo& info, const char* text);

namespace vxformat_internal {

constexpr std::array<bool, 256> MakeNumericTable() {
  std::array<bool, 256> table{};
  for (const char* c = NUMERIC_CHARS; *c != '\0'; ++c)
    table[static_cast<unsigned char>(*c)] = true;
  return table;
}

// The one table behind IsNumericChar: a lookup is all the hot loops afford.
inline constexpr std::array<bool, 256> kNumericTable = MakeNumericTable();

}  // namespace vxformat_internal

// True for exactly the thirteen characters of NUMERIC_CHARS.
inline bool IsNumericChar(unsigned char c) {
  return vxformat_internal::kNumericTable[c];
}

// The three-value test on a line's text (a line feed, if any, included).
bool IsThreeValueLine(std::string_view line);

// First pass. `file` is open for binary reading at its start. Returns 1 when
// the file is in the format, 0 when it is not (no title is written). Reads CR
// LF as LF, stops at Ctrl-Z, and reads a final line that lacks a line feed as
// if it had one. Stops reading once the count has overflowed.
int ScanHeader(std::FILE* file, HeaderInfo& info);

// Second pass over a file that ScanHeader accepted: returns to the start and
// stores the values of each data line, in file order, at most rowCapacity
// rows. zColumn is used only when hasZ is set. Returns the rows stored.
std::size_t ReadDataLines(std::FILE* file, double* xColumn, double* yColumn, double* zColumn,
                          bool hasZ, std::size_t rowCapacity);

// The line parsers, on a line's text (up to its terminating zero). A value
// that is not found leaves its out-parameter unchanged.
void ParseTwoValues(std::string_view line, double& x, double& y);
void ParseThreeValues(std::string_view line, double& x, double& y, double& z);

#endif  // VX_FORMAT_DATAFILE_H
