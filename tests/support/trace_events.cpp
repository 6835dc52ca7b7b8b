/*
 * Builds the text of data files and the events that a trace of their import should hold. Small
 * functions spell one event each, Stores and BlockStores string puts together, and Opened and
 * Imported compose longer sequences from these. Value must give the numbers that DataFile writes,
 * so the two have to change together.
 */
#include "trace_events.h"

#include <algorithm>
#include <cstdio>

#include "escape.h"

namespace {

// `index` runs from 0 to 2: row 3 gives 3, 3.5 and 3.25, which DataFile writes as "3 3.5 3.25".
double Value(int row, int index) {
  static const double kOffsets[] = {0.0, 0.5, 0.25};
  return row + kOffsets[index];
}

}  // namespace

std::string Lines(const Events& events) {
  std::string text;
  for (const std::string& event : events)
    text += event + "\n";
  return text;
}

std::string DataFile(int rows, int values, const std::string& title,
                     const std::vector<std::string>& columnTitles) {
  std::string text = "\"" + title + "\"\n";
  for (int i = 0; i < values && i < static_cast<int>(columnTitles.size()); ++i)
    text += "\"" + columnTitles[i] + "\"\n";
  char line[64];
  for (int row = 0; row < rows; ++row) {
    if (values == 2)
      std::snprintf(line, sizeof line, "%d %d.5\n", row, row);
    else
      std::snprintf(line, sizeof line, "%d %d.5 %d.25\n", row, row, row);
    text += line;
  }
  return text;
}

Events Queries() {
  return {"query 120", "query 39"};
}

std::string Message(const std::string& text) {
  return "message " + EscapeString(text);
}

std::string Put(int column, int row, double value) {
  char text[80];
  // Seventeen significant digits tell any two doubles apart, and %g drops trailing zeros, so 3.5
  // still prints as 3.5.
  std::snprintf(text, sizeof text, "put %d %d %.17g", column, row, value);
  return text;
}

std::string Result(unsigned long code) {
  char text[32];
  std::snprintf(text, sizeof text, "result 0x%08lx", code);
  return text;
}

std::string Title(const std::string& text) {
  return "title " + EscapeString(text);
}

std::string ColumnTitle(int column, const std::string& text) {
  return "column-title " + std::to_string(column) + " " + EscapeString(text);
}

std::string Progress(int percent, const std::string& text) {
  return "progress " + std::to_string(percent) + " " + EscapeString(text);
}

Events Stores(int rows, int values, int column, int row, const std::vector<int>& failing) {
  Events events;
  int call = 0;
  for (int r = 0; r < rows; ++r) {
    for (int k = 0; k < values; ++k) {
      // Counts across rows: with two values a row, call 3 is the first cell of the second row.
      ++call;
      if (std::find(failing.begin(), failing.end(), call) != failing.end())
        events.push_back("put-failed " + std::to_string(column + k) + " " +
                         std::to_string(row + r));
      else
        events.push_back(Put(column + k, row + r, Value(r, k)));
    }
  }
  return events;
}

Events BlockStores(int firstRow, int lastRow, int firstCol, int lastCol, int column, int row) {
  Events events;
  for (int r = firstRow; r <= lastRow; ++r) {
    for (int k = firstCol; k <= lastCol; ++k)
      events.push_back(Put(column + k - firstCol, row + r - firstRow, Value(r, k)));
  }
  return events;
}

// `inserts` must be in ascending order of position. Two at the same position keep their order, as
// the later goes in first and the earlier then lands before it.
Events Interleave(Events events, const std::vector<std::pair<int, std::string>>& inserts) {
  // From the last, so that earlier positions stay where they were.
  for (auto insert = inserts.rbegin(); insert != inserts.rend(); ++insert)
    events.insert(events.begin() + insert->first, insert->second);
  return events;
}

Events operator+(Events a, const Events& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Events Opened(const std::string& shown) {
  return Queries() + Events{"dialog " + shown};
}

Events Imported(const DialogRange& range, int column, int row) {
  static const char* const kTitles[] = {"X", "Y", "Z"};
  Events events{Title("Run")};
  // The range counts from 1, so column 2 takes kTitles[1], "Y"; BlockStores counts from 0 and gets
  // each bound less 1.
  for (int col = range.firstCol; col <= range.lastCol; ++col)
    events.push_back(ColumnTitle(column + col - range.firstCol, kTitles[col - 1]));
  events.push_back("progress-open");
  events = events + BlockStores(range.firstRow - 1, range.lastRow - 1, range.firstCol - 1,
                                range.lastCol - 1, column, row);
  events.push_back("progress-close");
  return events;
}
