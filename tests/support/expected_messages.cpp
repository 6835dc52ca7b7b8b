#include "expected_messages.h"

std::string ImportNotOpened(const std::string& path) {
  return "Error opening file for import : \n\"" + path + "\"";
}

std::string ImportNotRead(const std::string& path) {
  return "Error reading file for import : \n\"" + path + "\"";
}

std::string ImportNotInFormat(const std::string& path) {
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

const char kBadFirstRow[] = "Bad first row assignment";
const char kBadLastRow[] = "Bad last row assignment";
const char kRowsReversed[] = "First row must be (SMALLER or EQUAL) to the last row";
const char kBadFirstCol[] = "Bad first col assignment";
const char kBadLastCol[] = "Bad last col assignment";
const char kColsReversed[] = "First col must be (SMALLER or EQUAL) to the last col";

const char kEntryNotAWholeNumber[] = "Please enter a whole number from 0 to 9999999.";
const char kEntryOutOfRange[] = "Please enter a whole number between 0 and 9999999.";

const char kExportWrongWidth[] = "Varlomet Export only \nsupports 2 or 3 columns !";

std::string ExportNotOpened(const std::string& path) {
  return "Error opening file for export : \n\"" + path + "\"";
}
