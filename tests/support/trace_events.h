// Data files for the import tests and the trace events they are expected to
// give. Values are chosen exact in binary (x = row, y = row + 0.5,
// z = row + 0.25), so a value's trace spelling is plain to read.
#ifndef VX_TESTS_SUPPORT_TRACE_EVENTS_H
#define VX_TESTS_SUPPORT_TRACE_EVENTS_H

#include <string>
#include <utility>
#include <vector>

using Events = std::vector<std::string>;

// The events as a trace prints them, each on a line of its own: compared as
// one text, two traces that differ show as a diff of their lines.
std::string Lines(const Events& events);

// "TITLE" and, when given, the column titles, then `rows` data lines of
// `values` (2 or 3) numbers each.
std::string DataFile(int rows, int values, const std::string& title = "Run",
                     const std::vector<std::string>& columnTitles = {"X", "Y", "Z"});

// The two host queries every import starts with.
Events Queries();
std::string Message(const std::string& text);
std::string Put(int column, int row, double value);
std::string Result(unsigned long code);
std::string Title(const std::string& text);
std::string ColumnTitle(int column, const std::string& text);
std::string Progress(int percent, const std::string& text);

// The stores of a whole DataFile block at (column, row), rows outer and
// columns inner, one event per SheetPutCell call: put, or put-failed for
// the calls (from 1) listed in `failing`.
Events Stores(int rows, int values, int column, int row, const std::vector<int>& failing = {});

// The stores of a block of a DataFile, all succeeding: its rows firstRow to
// lastRow and its columns firstCol to lastCol (from 0, both inclusive),
// placed with the block's first cell at (column, row).
Events BlockStores(int firstRow, int lastRow, int firstCol, int lastCol, int column, int row);

// Inserts each event after the given number of events of `events`.
Events Interleave(Events events, const std::vector<std::pair<int, std::string>>& inserts);

Events operator+(Events a, const Events& b);

// The queries and the `dialog` event with the four values the range dialog
// opened with ("FR LR FC LC").
Events Opened(const std::string& shown);

// A block that passes the driver's checks, counted from 1 as in the range
// dialog.
struct DialogRange {
  int firstRow, lastRow, firstCol, lastCol;
};
// The titles, the progress window and every cell of the range, from a
// DataFile with the column titles X, Y and Z, stored from the worksheet's
// (column, row) (fewer than 100 cells: no progress update).
Events Imported(const DialogRange& range, int column = 0, int row = 0);

#endif  // VX_TESTS_SUPPORT_TRACE_EVENTS_H
