// A line of a data file as the person or program that wrote it meant it:
// fields separated by blanks, tabs, commas or semicolons, each a number in
// the usual notation (an exponent belongs to its number) or a text. vxtxt
// check holds what an import read against this, and names what in a field
// makes the reader cut it differently.
#ifndef VXCHECK_LINE_FIELDS_H
#define VXCHECK_LINE_FIELDS_H

#include <string_view>
#include <vector>

namespace vxcheck {

// What in a field makes the reader end a number where its writer did not.
enum class FieldTrap {
  kNone,
  kExponent,        // e, E, d or D after digits: the letter ends the number
  kSecondPoint,     // a second full stop ends the number
  kDecimalComma,    // a comma between digits where the line uses it as decimal mark
  kSignAfterDigit,  // + or - after a digit (not after an exponent letter)
  kMarker,          // one of the export's words for cells without a value
  kNotANumber,      // any other text
  kEmpty,           // nothing between two commas or semicolons
};

struct LineField {
  std::string_view text;
  bool isNumber = false;  // the whole field is a number in the usual notation
  double value = 0.0;     // its value when it is one
  FieldTrap trap = FieldTrap::kNone;
};

// The fields of a line's text (a final line feed and blanks around the
// fields are no part of any). A line that holds a semicolon, or that is split
// by blanks or tabs, and has a comma between two digits inside a field,
// writes its decimals with a comma: those commas are decimal marks, not
// separators.
std::vector<LineField> SplitFields(std::string_view line);
// The same into `fields`, whose room serves again line after line.
void SplitFields(std::string_view line, std::vector<LineField>& fields);

// True when the text holds at least one number and every field is a number
// or one of the export's marker words: a line that was meant as data.
bool LooksLikeData(std::string_view text);

// True for BLANK, MISSING and UNDEF.
bool IsMarkerWord(std::string_view word);

// Blanks, tabs, carriage returns and line feeds only (or nothing).
bool IsBlankText(std::string_view text);

}  // namespace vxcheck

#endif  // VXCHECK_LINE_FIELDS_H
