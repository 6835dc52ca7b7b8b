// A deliberately plain second reader of data files, written straight from
// the rules and sharing no code with the real one: the whole file in memory,
// text-mode lines built character by character, strtok for the cutting and
// strtod (in the "C" locale) behind a grammar check for the conversion. The
// differential test holds the fast reader to it.
#ifndef VX_TESTS_FORMAT_REFERENCE_READER_H
#define VX_TESTS_FORMAT_REFERENCE_READER_H

#include "vxformat/datafile.h"

#include <cstddef>
#include <string>
#include <vector>

namespace reference {

// The file's lines as both passes read them, each as its text (up to a zero
// byte, if the line holds one).
std::vector<std::string> ReadLines(const std::string& fileBytes);

// The header scan over the file's bytes; 1 in the format, 0 not.
int ScanHeader(const std::string& fileBytes, vxformat::HeaderInfo& info);

// The data pass; stores at most rowCapacity rows and returns how many.
std::size_t ReadDataLines(const std::string& fileBytes, double* xColumn, double* yColumn,
                          double* zColumn, bool hasZ, std::size_t rowCapacity);

// The line parser on one line's text: `count` values (2 or 3) into values[].
void ParseValues(const std::string& lineText, int count, double* values);

bool IsThreeValueLine(const std::string& lineText);

// The conversion of one token.
double ConvertToken(const std::string& token);

}  // namespace reference

#endif  // VX_TESTS_FORMAT_REFERENCE_READER_H
