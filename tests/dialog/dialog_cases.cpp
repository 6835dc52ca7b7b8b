/*
 * Builds the event lists that the dialog tests compare with a trace, and runs the traced import
 * itself.
 */
#include "dialog_cases.h"

Events Opened(const std::string& shown) {
  return Queries() + Events{"dialog " + shown};
}

Events Imported(const Block& block, int column, int row) {
  static const char* const kTitles[] = {"X", "Y", "Z"};
  Events events{Title("Run")};
  // Block columns count from 1 but kTitles from 0: columns 2 to 3 placed at column 4 give Y at 4
  // and Z at 5.
  for (int col = block.firstCol; col <= block.lastCol; ++col)
    events.push_back(ColumnTitle(column + col - block.firstCol, kTitles[col - 1]));
  events.push_back("progress-open");
  events = events + BlockStores(block.firstRow - 1, block.lastRow - 1, block.firstCol - 1,
                                block.lastCol - 1, column, row);
  events.push_back("progress-close");
  return events;
}

HostRun TraceImport(const std::string& path, const std::vector<std::string>& args) {
  std::vector<std::string> line{"import", path, "--trace"};
  line.insert(line.end(), args.begin(), args.end());
  return RunHost(line);
}
