/*
 * Cuts a line into fields as its writer meant them and names, for each field, the first thing in
 * it that would end a number early. SplitFields first scans the whole line to settle whether its
 * commas are decimal marks, then cuts and classifies every field with that one answer. The fields
 * hold views into the line's characters, so the line must outlive them. LooksLikeData judges a
 * line by these traps alone.
 */
#include "line_fields.h"

#include "vxcheck/written_number.h"
#include "vxformat/writer.h"

#include <string>

namespace vxcheck {

using vxformat::kBlankMarker;
using vxformat::kMissingMarker;
using vxformat::kUndefinedMarker;

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Compares the characters itself, so the locale has no say and bytes above 0x7F, negative where
// char is signed, are plain non-blanks.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// "1,5;2,5" and "1,5 2,5" write decimals with a comma; "1,2,3" and
// "1, 2, 3" separate fields with it. Looks at the pieces of the line between
// runs of blanks and semicolons.
bool WritesDecimalComma(std::string_view line) {
  if (line.find(',') == std::string_view::npos)
    return false;
  std::size_t pieces = 0;
  bool betweenDigits = false;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (IsSpace(line[at]) || line[at] == ';'))
      ++at;
    const std::size_t start = at;
    while (at < line.size() && !IsSpace(line[at]) && line[at] != ';')
      ++at;
    if (at == start)
      break;
    ++pieces;
    const std::string_view piece = line.substr(start, at - start);
    const std::size_t comma = piece.find(',');
    if (comma == std::string_view::npos)
      continue;
    // A second comma, or one at either end of a piece, settles the whole line as comma-separated:
    // "1, 2" gives the piece "1,".
    if (piece.find(',', comma + 1) != std::string_view::npos || comma == 0 ||
        comma + 1 == piece.size())
      return false;
    betweenDigits = betweenDigits || (IsDigit(piece[comma - 1]) && IsDigit(piece[comma + 1]));
  }
  // A lone "1,5" is one piece without a semicolon, so its comma separates and the line gives the
  // fields 1 and 5.
  const bool splitOtherwise = line.find(';') != std::string_view::npos || pieces > 1;
  return splitOtherwise && betweenDigits;
}

// The first thing in a field that is no number, seen from the reader's side.
FieldTrap TrapIn(std::string_view field, bool decimalComma) {
  bool digitBefore = false;  // the previous character continues a number
  int points = 0;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char c = field[i];
    if (IsDigit(c)) {
      digitBefore = true;
      continue;
    }
    if (c == '.') {
      if (++points == 2)
        return FieldTrap::kSecondPoint;
      continue;
    }
    // After a digit, only digits and full stops keep the loop going, so digitBefore never needs a
    // reset. The look at the full stop covers a field without a digit so far, such as ".e5".
    const bool afterNumber = digitBefore || (i > 0 && field[i - 1] == '.');
    if ((c == '+' || c == '-') && afterNumber)
      return FieldTrap::kSignAfterDigit;
    if ((c == 'e' || c == 'E' || c == 'd' || c == 'D') && afterNumber)
      return FieldTrap::kExponent;
    if (c == ',' && decimalComma && afterNumber)
      return FieldTrap::kDecimalComma;
    if (c != '+' && c != '-')
      break;
  }
  // A plain "12" also ends here as kNotANumber; Classify puts that right once the parse has
  // succeeded.
  return IsMarkerWord(field) ? FieldTrap::kMarker : FieldTrap::kNotANumber;
}

LineField Classify(std::string_view text, bool decimalComma) {
  LineField field;
  field.text = text;
  if (text.empty()) {
    field.trap = FieldTrap::kEmpty;
    return field;
  }
  const std::size_t comma = decimalComma ? text.find(',') : std::string_view::npos;
  if (comma == std::string_view::npos) {
    field.isNumber = ParseWrittenNumber(text, field.value);
  } else {
    std::string written(text);
    // One replacement is enough: WritesDecimalComma turns down any line with two commas in a
    // piece.
    written[comma] = '.';
    field.isNumber = ParseWrittenNumber(written, field.value);
  }
  field.trap = TrapIn(text, decimalComma);
  // 1e5 and 2,5 keep their trap although they are numbers, because the reader still cuts them
  // short.
  if (field.isNumber && field.trap != FieldTrap::kExponent &&
      field.trap != FieldTrap::kDecimalComma)
    field.trap = FieldTrap::kNone;
  return field;
}

}  // namespace

std::vector<LineField> SplitFields(std::string_view line) {
  std::vector<LineField> fields;
  SplitFields(line, fields);
  return fields;
}

void SplitFields(std::string_view line, std::vector<LineField>& fields) {
  fields.clear();
  const bool decimalComma = WritesDecimalComma(line);
  const auto isDelimiter = [decimalComma](char c) {
    return c == ';' || (c == ',' && !decimalComma);
  };
  const auto skipSpace = [&line](std::size_t& at) {
    while (at < line.size() && IsSpace(line[at]))
      ++at;
  };
  std::size_t at = 0;
  skipSpace(at);
  // Each turn starts on a non-blank, so it takes a field, a delimiter or both and the loop ends.
  // ",5" gives an empty field and 5, "1,,2" gives 1, an empty field and 2, and "1," gives just 1.
  while (at < line.size()) {
    const std::size_t start = at;
    while (at < line.size() && !IsSpace(line[at]) && !isDelimiter(line[at]))
      ++at;
    fields.push_back(Classify(line.substr(start, at - start), decimalComma));
    skipSpace(at);
    if (at == line.size() || !isDelimiter(line[at]))
      continue;
    // A delimiter, and an empty field for every further one straight after.
    ++at;
    skipSpace(at);
    while (at < line.size() && isDelimiter(line[at])) {
      fields.push_back(Classify(line.substr(at, 0), decimalComma));
      ++at;
      skipSpace(at);
    }
  }
}

// A number cut by a trap still counts, so "1.2.3" is data. Markers and empty fields neither help
// nor harm: a line of nothing else is not data, while a single other word rules the line out.
bool LooksLikeData(std::string_view text) {
  bool number = false;
  const std::vector<LineField> fields = SplitFields(text);
  for (const LineField& field : fields) {
    switch (field.trap) {
      case FieldTrap::kNone:
      case FieldTrap::kExponent:
      case FieldTrap::kSecondPoint:
      case FieldTrap::kDecimalComma:
      case FieldTrap::kSignAfterDigit:
        number = true;
        break;
      case FieldTrap::kMarker:
      case FieldTrap::kEmpty:
        break;
      case FieldTrap::kNotANumber:
        return false;
    }
  }
  return number;
}

bool IsMarkerWord(std::string_view word) {
  return word == kBlankMarker || word == kMissingMarker || word == kUndefinedMarker;
}

bool IsBlankText(std::string_view text) {
  for (char c : text) {
    if (!IsSpace(c))
      return false;
  }
  return true;
}

}  // namespace vxcheck
