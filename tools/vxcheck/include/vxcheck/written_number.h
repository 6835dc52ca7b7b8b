// Numbers as people and other programs write them, which is not how the
// data file reads them: here an exponent belongs to its number. The check
// uses this to tell what a line meant from what an import made of it, and
// vxtxt to read the cells of a CSV and to write numbers back as text.
#ifndef VXCHECK_WRITTEN_NUMBER_H
#define VXCHECK_WRITTEN_NUMBER_H

#include <string>
#include <string_view>

namespace vxcheck {

// True when the whole of `text` is one decimal number: an optional sign,
// digits with at most one full stop (at least one digit), and an optional
// exponent (e or E, an optional sign, digits). No blanks, no hexadecimal,
// infinity or not-a-number forms. `value` is then the nearest double; a
// magnitude beyond the doubles gives an infinity or a zero, as the reader's
// conversion does.
bool ParseWrittenNumber(std::string_view text, double& value);

// The shortest text that reads back as exactly `value` ("0.1", "-0",
// "1e+300"); "inf", "-inf" and "nan" for the values that are no number.
std::string ShortestText(double value);

// The values separated by blanks, each by ShortestText.
std::string ValueList(const double* values, int count);

}  // namespace vxcheck

#endif  // VXCHECK_WRITTEN_NUMBER_H
