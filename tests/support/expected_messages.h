// The filter's messages as the tests expect them, each text written once:
// the import's refusals of a file (with the file's path), its refusals of
// the block chosen in the range dialog, and the export's refusals. Written
// from what the user is to read, not taken from the filter's sources, so a
// text changed there fails the tests.
#ifndef VX_TESTS_SUPPORT_EXPECTED_MESSAGES_H
#define VX_TESTS_SUPPORT_EXPECTED_MESSAGES_H

#include <string>

// The import's refusals of the file at `path`. A test of the formats
// themselves passes "%s" as the path.
std::string ImportNotOpened(const std::string& path);
std::string ImportNotRead(const std::string& path);
std::string ImportNotInFormat(const std::string& path);
std::string ImportNoData(const std::string& path);
std::string ImportTooManyDataLines(const std::string& path);
std::string ImportNoMemory(const std::string& path);

// The import's refusals of the block, in the order it checks them.
extern const char kBadFirstRow[];
extern const char kBadLastRow[];
extern const char kRowsReversed[];
extern const char kBadFirstCol[];
extern const char kBadLastCol[];
extern const char kColsReversed[];

// The range dialog's own refusals of an entry, before the dialog closes.
extern const char kEntryNotAWholeNumber[];
extern const char kEntryOutOfRange[];

// The export's refusals.
extern const char kExportWrongWidth[];
std::string ExportNotOpened(const std::string& path);

#endif  // VX_TESTS_SUPPORT_EXPECTED_MESSAGES_H
