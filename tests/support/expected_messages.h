// The texts of the filter as the tests expect them, each written once: the
// import's refusals of a file (with the file's path), its progress text,
// its refusals of the block chosen in the range dialog, the data
// exchange's refusals of an entry, the export's refusals and its warnings
// that the file it wrote does not read back exactly. Written from what the
// user is to read, not taken from the filter's sources, so a text changed
// there fails the tests.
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

// The text of the import's progress, at the cell it has reached.
std::string ImportProgressText(int row, int column);

// The import's refusals of the block, in the order it checks them.
extern const char kBadFirstRow[];
extern const char kBadLastRow[];
extern const char kRowsReversed[];
extern const char kBadFirstCol[];
extern const char kBadLastCol[];
extern const char kColsReversed[];

// The data exchange's refusals of an entry in a field of whole numbers
// from `min` to `max`: no whole number in it, or one beyond the bounds.
std::string EntryNotAWholeNumber(unsigned long min, unsigned long max);
std::string EntryOutOfRange(unsigned long min, unsigned long max);

// The range dialog's own refusals of an entry, before the dialog closes:
// its fields take 0 to 9999999.
std::string RangeEntryNotAWholeNumber();
std::string RangeEntryOutOfRange();

// The export's refusals: a block of the wrong width, and the file at
// `path` that cannot be opened or written.
extern const char kExportWrongWidth[];
std::string ExportNotOpened(const std::string& path);
std::string ExportNotWritten(const std::string& path);

// The export's warnings that the file it wrote whole to `path` does not
// give back everything when it is read: one value, named by its worksheet
// row; `values` values counted from worksheet row `fromRow` on; the title
// of `which` ("the worksheet" or "worksheet column N"), alone or with
// values from a row on; the rows from a row on, every number read back but
// not at its row.
std::string ExportValueNotReadBack(int row, const std::string& path);
std::string ExportValuesNotReadBack(unsigned long long values, int fromRow,
                                    const std::string& path);
std::string ExportTitleNotReadBack(const std::string& which, const std::string& path);
std::string ExportTitleAndValuesNotReadBack(const std::string& which, unsigned long long values,
                                            int fromRow, const std::string& path);
std::string ExportRowsNotReadBack(int fromRow, const std::string& path);

// The warning for `values` values lost, the first of them in worksheet row
// `firstRow`: one value is named by its row, more are counted from it.
std::string ExportValuesLost(unsigned long long values, int firstRow, const std::string& path);

#endif  // VX_TESTS_SUPPORT_EXPECTED_MESSAGES_H
