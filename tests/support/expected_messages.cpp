/*
 * Builds each expected text by plain concatenation and keeps no state, so equal arguments give
 * equal strings. Texts without a variable part are constant arrays; those with a path, row, count
 * or bound are functions returning a new string. The export's read-back warnings share two local
 * helpers, one for the ending and one for the count with its noun.
 */
#include "expected_messages.h"

namespace {

// Every warning of the export about reading its file back ends so.
std::string NotReadBack(const std::string& path) {
  // Starts with the comma and no space, so callers append it directly to a row number, a title's
  // name or "on".
  return ", exported to \n\"" + path + "\"\ncannot be read back exactly.";
}

// Only 1 takes the singular: 0 gives "0 values", 1 gives "1 value".
std::string Values(unsigned long long values) {
  return std::to_string(values) + (values == 1 ? " value" : " values");
}

}  // namespace

std::string ImportNotOpened(const std::string& path) {
  return "Error opening file for import : \n\"" + path + "\"";
}

std::string ImportNotRead(const std::string& path) {
  return "Error reading file for import : \n\"" + path + "\"";
}

std::string ImportNotInFormat(const std::string& path) {
  // The path stands without quotes here, unlike in the other refusals of a file.
  return "Error in format of " + path + "\nIt may not be a Varlomet file.";
}

std::string ImportNoData(const std::string& path) {
  return "\"" + path + "\" does not contain valid data.";
}

std::string ImportTooManyDataLines(const std::string& path) {
  return "\"" + path + "\" has more data lines than can be imported (at most 2147483647).";
}

std::string ImportNoMemory(const std::string& path) {
  return "Not enough memory to import \"" + path + "\".";
}

std::string ImportProgressText(int row, int column) {
  return "Row " + std::to_string(row) + ", Column " + std::to_string(column);
}

// A const array at namespace scope is local to its file by default; the extern declarations in the
// header give these external linkage, so the include must stay.
const char kBadFirstRow[] = "Bad first row assignment";
const char kBadLastRow[] = "Bad last row assignment";
const char kRowsReversed[] = "First row must be (SMALLER or EQUAL) to the last row";
const char kBadFirstCol[] = "Bad first col assignment";
const char kBadLastCol[] = "Bad last col assignment";
const char kColsReversed[] = "First col must be (SMALLER or EQUAL) to the last col";

std::string EntryNotAWholeNumber(unsigned long min, unsigned long max) {
  return "Please enter a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
         ".";
}

std::string EntryOutOfRange(unsigned long min, unsigned long max) {
  return "Please enter a whole number between " + std::to_string(min) + " and " +
         std::to_string(max) + ".";
}

std::string RangeEntryNotAWholeNumber() {
  return EntryNotAWholeNumber(0, 9999999);
}

std::string RangeEntryOutOfRange() {
  // An entry of 10000000 is one past the upper bound and gets this text.
  return EntryOutOfRange(0, 9999999);
}

const char kExportWrongWidth[] = "Varlomet Export only \nsupports 2 or 3 columns !";

std::string ExportNotOpened(const std::string& path) {
  return "Error opening file for export : \n\"" + path + "\"";
}

std::string ExportNotWritten(const std::string& path) {
  return "Error writing file for export : \n\"" + path + "\"";
}

std::string ExportValueNotReadBack(int row, const std::string& path) {
  return "The value in worksheet row " + std::to_string(row) + NotReadBack(path);
}

std::string ExportValuesNotReadBack(unsigned long long values, int fromRow,
                                    const std::string& path) {
  // With 3 values from row 12 it begins "3 values from worksheet row 12 on, exported to".
  return Values(values) + " from worksheet row " + std::to_string(fromRow) + " on" +
         NotReadBack(path);
}

std::string ExportTitleNotReadBack(const std::string& which, const std::string& path) {
  return "The title of " + which + NotReadBack(path);
}

std::string ExportTitleAndValuesNotReadBack(const std::string& which, unsigned long long values,
                                            int fromRow, const std::string& path) {
  // A single value is still counted from its row here: "and 1 value from worksheet row 5 on".
  return "The title of " + which + " and " + Values(values) + " from worksheet row " +
         std::to_string(fromRow) + " on" + NotReadBack(path);
}

std::string ExportRowsNotReadBack(int fromRow, const std::string& path) {
  return "The rows from worksheet row " + std::to_string(fromRow) + " on" + NotReadBack(path);
}

std::string ExportValuesLost(unsigned long long values, int firstRow, const std::string& path) {
  // Zero would take the counted form too, since only exactly 1 names the row alone.
  return values == 1 ? ExportValueNotReadBack(firstRow, path)
                     : ExportValuesNotReadBack(values, firstRow, path);
}
