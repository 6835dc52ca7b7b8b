// The data pass's fast parsers for the usual data lines: each value a
// number of digits with at most one full stop and a leading sign, followed
// by one character that ends it, such as the export's "%f\t%f\t" and
// "%f\t%f\t%f\t" lines and lines of blank-separated numbers. They work on
// whole lines straight from the reader's buffer, classifying 16 or 32
// bytes at a time and converting the digits of a value in vector lanes. A
// line that they do not recognise is left to the piece-by-piece reading,
// where every reading rule has its one home; for the lines they take, they
// store what that reading would store, to the bit.
#ifndef VX_FORMAT_REGULAR_LINES_H
#define VX_FORMAT_REGULAR_LINES_H

#include <cstddef>

namespace vxformat::internal {

// How the data pass reads lines.
enum class LineParser {
  kScalar,  // piece by piece, as the reading rules are written; any CPU
  kSsse3,   // regular lines 16 bytes at a time (x86 with SSSE3)
  kAvx2,    // regular lines 32 bytes at a time (64-bit x86 with AVX2)
};

// Whether this build and this CPU have the parser.
bool HasLineParser(LineParser parser);
// The fastest parser that this build and this CPU have.
LineParser BestLineParser();

// Where the values of the data lines go.
struct RowSink {
  double* columns[3];    // x, y and, in files of three values, z
  std::size_t row;       // the next row to store
  std::size_t capacity;  // the rows there is room for
};

// Takes the lines from `begin` on while each is a whole line, ending with a
// line feed before `end`, that it recognises: it stores the values of each
// such data line in the next row and skips each line that does not start
// with a numeric character. It stops at the first line it does not take,
// or once the rows are full, and returns where it stopped, the start of a
// line. kReadAhead bytes after `end` and kLookBehind before `begin` must be
// readable; `begin` to `end` holds no zero byte.
using RegularLineTaker = const char* (*)(const char* begin, const char* end, RowSink& rows);

// The taker for lines of `values` (2 or 3) values; null for kScalar and for
// a parser that HasLineParser denies.
RegularLineTaker RegularLines(LineParser parser, int values);

}  // namespace vxformat::internal

#endif  // VX_FORMAT_REGULAR_LINES_H
