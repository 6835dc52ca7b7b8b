// The escaped spelling of a text that the tools print and the host's
// worksheet files hold: printable ASCII as itself, everything else spelled
// so that any byte string survives a round trip through a terminal, a
// script or a text file.
#ifndef VX_ESCAPE_ESCAPE_H
#define VX_ESCAPE_ESCAPE_H

#include <string>
#include <string_view>

// Between double quotes. Bytes 0x20..0x7e stand for themselves except '"'
// (\") and '\' (\\); LF, tab and CR are \n, \t, \r; every other byte is \xHH
// with lowercase digits.
std::string EscapeString(std::string_view text);

// The inverse of the spelling between the quotes: \n, \t, \r, \", \\ and
// \xHH (either case) give their bytes, every other byte stands for itself.
// False, with the reason in `error`, for an unknown escape or a \x without
// two hex digits.
bool UnescapeText(std::string_view escaped, std::string& text, std::string& error);

#endif  // VX_ESCAPE_ESCAPE_H
