// A field in plain decimal notation ("-12.5", "7", "7."), and whether a
// value is the one that a correctly rounded parse of it gives: the usual
// data line's fields, told without a parse where their digits allow.
#ifndef VXCHECK_PLAIN_DECIMAL_H
#define VXCHECK_PLAIN_DECIMAL_H

#include <string_view>

namespace vxcheck {

// The field from `at` up to a blank, a tab or `end`; 8 bytes from any
// place before `end` must be readable. True when it is in plain decimal
// notation and `value` is what a full parse of it gives (a negative zero
// for "-0"); `at` then stands at its end.
bool PlainFieldReadsAs(const char*& at, const char* end, double value);

// The usual data line, told with one pass over its text (a line's body,
// without its line feed, as a piece gives it): exactly `width` fields of
// plain decimal notation between blanks and tabs, each read as `values`
// hold it. Such a line has nothing to tell; every other line takes the
// close look, which finds the same for a line that passes here.
bool PlainLineReadsAsWritten(std::string_view body, const double* values, int width);

}  // namespace vxcheck

#endif  // VXCHECK_PLAIN_DECIMAL_H
