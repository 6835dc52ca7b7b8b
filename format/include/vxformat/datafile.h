// The Varlomet data file: its characters, its limits and what the header
// scan learns about a file. Portable C++17 with no Windows header; built
// natively and into the filter.
#ifndef VX_FORMAT_DATAFILE_H
#define VX_FORMAT_DATAFILE_H

#include <cstdint>
#include <string_view>

namespace vxformat {

// The characters that start and make up a number in this format.
inline constexpr char NUMERIC_CHARS[] = "+-.0123456789";

// Both passes read the file in line pieces of at most this many characters.
inline constexpr int MAX_LINE_CHARS = 100;

// Byte 26, Ctrl-Z: ends a data file for reading, as the C runtime's text
// mode on Windows ends it; nothing after it is read.
inline constexpr char kEndOfTextMark = 26;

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
  // The data lines that the scan counted; after a whole read (see
  // import_read.h), the rows that the column arrays hold. No other count
  // of them is kept.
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

// True for exactly the thirteen characters of NUMERIC_CHARS.
bool IsNumericChar(unsigned char c);

// The three-value test on a line's text (a line feed, if any, included).
bool IsThreeValueLine(std::string_view line);

// The line parsers, on a line's text (up to its terminating zero). A value
// that is not found leaves its out-parameter unchanged.
void ParseTwoValues(std::string_view line, double& x, double& y);
void ParseThreeValues(std::string_view line, double& x, double& y, double& z);

}  // namespace vxformat

#endif  // VX_FORMAT_DATAFILE_H
