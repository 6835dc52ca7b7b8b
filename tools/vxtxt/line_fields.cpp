/*
 * Cuts a line of text into fields and labels each with a trap, which says what keeps it from being
 * a plainly written number. SplitFields first has WritesDecimalComma settle, for the whole line,
 * whether a comma is a decimal point or a delimiter, then hands each piece to Classify, which
 * parses it and takes the label from TrapIn. LooksLikeData judges a text by those labels alone.
 * Nothing is kept between calls.
 */
#include "line_fields.h"

#include "writer.h"
#include "written_number.h"

#include <string>

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The pieces of the line between runs of blanks and semicolons: fields,
// unless commas split them further.
std::vector<std::string_view> CoarseFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (IsSpace(line[at]) || line[at] == ';'))
      ++at;
    const std::size_t start = at;
    while (at < line.size() && !IsSpace(line[at]) && line[at] != ';')
      ++at;
    if (at > start)
      fields.push_back(line.substr(start, at - start));
  }
  return fields;
}

// "1,5;2,5" and "1,5 2,5" write decimals with a comma; "1,2,3" and
// "1, 2, 3" separate fields with it.
bool WritesDecimalComma(std::string_view line) {
  const std::vector<std::string_view> fields = CoarseFields(line);
  // A lone "1,5" has no semicolon and a single coarse field, so its comma separates 1 from 5.
  const bool splitOtherwise = line.find(';') != std::string_view::npos || fields.size() > 1;
  bool betweenDigits = false;
  for (std::string_view field : fields) {
    const std::size_t comma = field.find(',');
    if (comma == std::string_view::npos)
      continue;
    // One field with two commas, or with a comma at either end, settles the whole line against
    // decimal commas.
    if (field.find(',', comma + 1) != std::string_view::npos || comma == 0 ||
        comma + 1 == field.size())
      return false;
    betweenDigits = betweenDigits || (IsDigit(field[comma - 1]) && IsDigit(field[comma + 1]));
  }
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
    // The point counts too, so the e of "1.e5" is an exponent. The first hit wins: "1e-5" gives
    // kExponent before its sign is reached.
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
  // A plain number such as "15" ends here as kNotANumber too; Classify turns that into kNone once
  // the parse succeeds.
  return IsMarkerWord(field) ? FieldTrap::kMarker : FieldTrap::kNotANumber;
}

LineField Classify(std::string_view text, bool decimalComma) {
  LineField field;
  field.text = text;
  if (text.empty()) {
    field.trap = FieldTrap::kEmpty;
    return field;
  }
  std::string written(text);
  if (decimalComma) {
    // Only the copy to be parsed gets a point, "1.5" for "1,5"; the field's text keeps its comma.
    // WritesDecimalComma has ruled out a second comma.
    const std::size_t comma = written.find(',');
    if (comma != std::string::npos)
      written[comma] = '.';
  }
  field.isNumber = ParseWrittenNumber(written, field.value);
  field.trap = TrapIn(text, decimalComma);
  // These two traps outlast a successful parse, so a field can be a number and carry a trap.
  if (field.isNumber && field.trap != FieldTrap::kExponent &&
      field.trap != FieldTrap::kDecimalComma)
    field.trap = FieldTrap::kNone;
  return field;
}

}  // namespace

std::vector<LineField> SplitFields(std::string_view line) {
  const bool decimalComma = WritesDecimalComma(line);
  const auto isDelimiter = [decimalComma](char c) {
    return c == ';' || (c == ',' && !decimalComma);
  };
  const auto skipSpace = [&line](std::size_t& at) {
    while (at < line.size() && IsSpace(line[at]))
      ++at;
  };
  std::vector<LineField> fields;
  std::size_t at = 0;
  skipSpace(at);
  while (at < line.size()) {
    // A delimiter that opens the line leaves this piece empty: ";1" gives an empty field, then 1.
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
    // "1;;2" gives 1, an empty field and 2, but "1;" gives just 1.
    while (at < line.size() && isDelimiter(line[at])) {
      fields.push_back(Classify(std::string_view(), decimalComma));
      ++at;
      skipSpace(at);
    }
  }
  return fields;
}

// One field that starts out as a number is enough, even "1.2.3", but a single kNotANumber field
// rules the text out. Empty text, or markers alone, give false.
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
