// The escaped form in which the tools print a text: between double quotes,
// printable ASCII as itself, everything else spelled so that any byte string
// survives a round trip through a terminal or a script.
#ifndef VX_FORMAT_ESCAPE_H
#define VX_FORMAT_ESCAPE_H

#include <string>
#include <string_view>

// Bytes 0x20..0x7e stand for themselves except '"' (\") and '\' (\\); LF,
// tab and CR are \n, \t, \r; every other byte is \xHH with lowercase digits.
std::string EscapeString(std::string_view text);

#endif  // VX_FORMAT_ESCAPE_H
