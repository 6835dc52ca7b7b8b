// The header scan's rules for a single line, each applied to a line's text
// (up to its zero byte, if any) exactly as the scan applies it. Private to
// the format library.
#ifndef VX_FORMAT_LINE_RULES_H
#define VX_FORMAT_LINE_RULES_H

#include <string_view>

#include "vxformat/datafile.h"
#include "vxformat/read_observer.h"

namespace vxformat::internal {

// Line 1's test: a double quote first and just before the last character.
bool PassesFirstLine(std::string_view text);
// A data line: its first character is numeric.
bool IsDataLine(std::string_view text);
// What the scan makes of the piece that it reads as line `lineNumber`
// (from 1), given that the pieces before it passed.
PieceKind ScanKind(int lineNumber, std::string_view text);
// Sets the title of line 1, 2, 3 or 4 as the scan does, or leaves it.
void TakeLineTitle(HeaderInfo& info, int lineNumber, std::string_view text);

}  // namespace vxformat::internal

#endif  // VX_FORMAT_LINE_RULES_H
