// What the dialog tests share: the data files they import and the trace of
// an import through the range dialog.
#ifndef VX_TESTS_DIALOG_DIALOG_CASES_H
#define VX_TESTS_DIALOG_DIALOG_CASES_H

#include <string>
#include <vector>

#include "host_runner.h"
#include "import_fixtures.h"

// The queries and the `dialog` event with the four values it opened with
// ("FR LR FC LC").
Events Opened(const std::string& shown);

// A block that passes the driver's checks, counted from 1 as in the
// dialog, stored from the worksheet's (column, row).
struct Block {
  int firstRow, lastRow, firstCol, lastCol;
};
// The titles, the progress window and every cell of the block, from a
// DataFile with the column titles X, Y and Z (fewer than 100 cells: no
// progress update).
Events Imported(const Block& block, int column = 0, int row = 0);

// vxhost's trace of an import of `path` with the further arguments.
HostRun TraceImport(const std::string& path, const std::vector<std::string>& args);

#endif  // VX_TESTS_DIALOG_DIALOG_CASES_H
