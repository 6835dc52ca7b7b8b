// Every fault point of a small import, one at a time, the way SQLite tests
// itself: each SheetPutCell failing in turn, each progress update asking to
// stop in turn, no progress window, and every way out before the cells (a
// file that does not open, that cannot be read, that is not in the format
// or holds no data).
// After each point the whole record is compared (result, message boxes,
// the calls in order, what the worksheet holds) and nothing may be left
// behind (resource handle, module state, file, progress window); across a
// whole sweep the process's handles and heap must not grow.
//
// A new kind of fault is one more function that gives its points with what
// each must end in, and one more TEST that sweeps them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "expected_messages.h"
#include "files.h"
#include "sweep_host.h"
#include "trace_events.h"

namespace {

constexpr long kBadFile = FLT_E_BADFILE;
constexpr long kNoData = FLT_E_NODATA;
constexpr int kCellsPerUpdate = 100;

// The worksheet cell that the file's first value goes to: away from 0, so
// that a position that loses its offset shows.
constexpr int kAtColumn = 3;
constexpr int kAtRow = 7;

// A file as DataFile writes it: titled Run, X, Y and Z; row r holds r,
// r + 0.5 and r + 0.25.
struct DataShape {
  int rows;
  int values;
  std::string Name() const { return std::to_string(rows) + "x" + std::to_string(values); }
  double Value(int row, int k) const {
    static const double kOffsets[] = {0.0, 0.5, 0.25};
    return row + kOffsets[k];
  }
};

struct ImportPoint {
  std::string name;
  std::string path;
  ImportFaults faults;
  bool silent = true;
  // What the call must end in.
  long result = 0;
  std::string messages;
  std::string calls;
  std::string sheet;
};

// The calls and the worksheet of a whole silent import of `shape` at
// kAtColumn, kAtRow with `faults`, by the import's rules: the titles first,
// then the cells rows outer and columns inner; a failed store skipped and
// not counted; after every 100th stored cell an update naming that cell,
// which may ask to stop; without a progress window no update at all. The
// worksheet lists its cells by row, then by column: in the order of the
// stores.
void ExpectWholeImport(const DataShape& shape, ImportPoint& point) {
  static const char* const kTitles[] = {"X", "Y", "Z"};
  const ImportFaults& faults = point.faults;
  Events calls = {Title("Run")};
  Events sheet = {Title("Run")};
  for (int k = 0; k < shape.values; ++k) {
    calls.push_back(ColumnTitle(kAtColumn + k, kTitles[k]));
    sheet.push_back(ColumnTitle(kAtColumn + k, kTitles[k]));
  }
  if (!faults.noProgress)
    calls.push_back("progress-open");
  const int total = shape.rows * shape.values;
  int call = 0, stored = 0, sinceUpdate = 0, updates = 0;
  bool stopped = false;
  for (int r = 0; r < shape.rows && !stopped; ++r) {
    for (int k = 0; k < shape.values && !stopped; ++k) {
      const int column = kAtColumn + k, row = kAtRow + r;
      const std::string at = std::to_string(column) + " " + std::to_string(row);
      ++call;
      const auto& failing = faults.failingPuts;
      if (std::find(failing.begin(), failing.end(), call) != failing.end()) {
        calls.push_back("put-failed " + at);
        continue;
      }
      calls.push_back(Put(column, row, shape.Value(r, k)));
      sheet.push_back("cell " + Put(column, row, shape.Value(r, k)).substr(4));
      ++stored;
      if (faults.noProgress || ++sinceUpdate < kCellsPerUpdate)
        continue;
      sinceUpdate = 0;
      calls.push_back(Progress(stored * 100 / total, ImportProgressText(r, k)));
      stopped = ++updates == faults.stopAtUpdate;
    }
  }
  if (!faults.noProgress)
    calls.push_back("progress-close");
  point.calls = Lines(calls);
  point.sheet = Lines(sheet);
}

ImportPoint WholeImportPoint(const DataShape& shape, const std::string& name,
                             const ImportFaults& faults) {
  ImportPoint point;
  point.name = shape.Name() + " " + name;
  point.path = WriteFixture(shape.Name() + ".dat", DataFile(shape.rows, shape.values));
  point.faults = faults;
  ExpectWholeImport(shape, point);
  return point;
}

// Each SheetPutCell call failing in turn, and one more call than there are
// cells, which never comes.
std::vector<ImportPoint> EachPutFailing(const DataShape& shape) {
  std::vector<ImportPoint> points;
  for (int k = 1; k <= shape.rows * shape.values + 1; ++k) {
    ImportFaults faults;
    faults.failingPuts = {k};
    points.push_back(WholeImportPoint(shape, "put " + std::to_string(k) + " fails", faults));
  }
  return points;
}

// Each update asking to stop in turn, and one more than there are; without
// a progress window there is no update to ask.
std::vector<ImportPoint> EachUpdateStopping(const DataShape& shape) {
  std::vector<ImportPoint> points;
  const int updates = shape.rows * shape.values / kCellsPerUpdate;
  for (int k = 1; k <= updates + 1; ++k) {
    ImportFaults faults;
    faults.stopAtUpdate = k;
    points.push_back(WholeImportPoint(shape, "update " + std::to_string(k) + " stops", faults));
  }
  ImportFaults none;
  none.noProgress = true;
  points.push_back(WholeImportPoint(shape, "no progress window", none));
  none.stopAtUpdate = 1;
  points.push_back(WholeImportPoint(shape, "no progress window, update 1 would stop", none));
  return points;
}

// A way out before the first cell: its one message, or none, and nothing
// written into the worksheet.
ImportPoint WayOut(const std::string& name, const std::string& path, long result,
                   const std::string& message, bool silent = true) {
  ImportPoint point;
  point.name = name;
  point.path = path;
  point.silent = silent;
  point.result = result;
  if (!message.empty())
    point.messages = Lines({Message(message)});
  return point;
}

std::vector<ImportPoint> WaysOutBeforeTheCells() {
  const std::string missing = FixtureFolder() + "missing.dat";
  const std::string notInFormat = WriteFixture("notinformat.dat", "Run\n1 2\n");
  const std::string empty = WriteFixture("empty.dat", "");
  const std::string titlesOnly = WriteFixture("titlesonly.dat", "\"Run\"\n\"X\"\n\"Y\"\n");
  // The memory of a process, read from its first page, which is never
  // mapped: the file opens, and its first read fails.
  const std::string unreadable = "Z:\\proc\\self\\mem";
  return {
      WayOut("file cannot be opened", missing, kBadFile, ImportNotOpened(missing)),
      WayOut("file cannot be read", unreadable, kBadFile, ImportNotRead(unreadable)),
      WayOut("file not in the format", notInFormat, kBadFile, ImportNotInFormat(notInFormat)),
      WayOut("empty file", empty, kNoData, ImportNoData(empty)),
      WayOut("titles only", titlesOnly, kNoData, ImportNoData(titlesOnly)),
      // Without a display the range dialog cannot open: as if cancelled.
      WayOut("dialog cannot open", WriteFixture("dialog.dat", DataFile(6, 2)), 0, "", false),
  };
}

class ImportSweep : public SweepTest {
 protected:
  void Sweep(const std::vector<ImportPoint>& points) {
    SweepWithoutGrowth(points, [this](const ImportPoint& point) { Run(point); });
  }

  void Run(const ImportPoint& point) {
    SCOPED_TRACE(point.name);
    const CallRecord record =
        host_.Import(point.path, point.faults, kAtColumn, kAtRow, point.silent);
    EXPECT_EQ(record.result, point.result);
    EXPECT_EQ(record.messages, point.messages);
    EXPECT_EQ(record.calls, point.calls);
    EXPECT_EQ(record.sheet, point.sheet);
    EXPECT_EQ(record.leftBehind, "");
  }
};

// A dozen cells, in two and in three columns.
const DataShape kDozenOfTwo = {6, 2};
const DataShape kDozenOfThree = {4, 3};
// Three updates' worth of cells.
const DataShape kUpdatesOfTwo = {150, 2};
const DataShape kUpdatesOfThree = {100, 3};

TEST_F(ImportSweep, EachPutFailingInTurn) {
  for (const DataShape& shape : {kDozenOfTwo, kDozenOfThree})
    Sweep(EachPutFailing(shape));
}

// With updates, a failed store that is not counted moves every later update
// one cell on.
TEST_F(ImportSweep, EachPutFailingInTurnAmongUpdates) {
  for (const DataShape& shape : {kUpdatesOfTwo, kUpdatesOfThree})
    Sweep(EachPutFailing(shape));
}

TEST_F(ImportSweep, EachUpdateStoppingInTurn) {
  for (const DataShape& shape : {kUpdatesOfTwo, kUpdatesOfThree})
    Sweep(EachUpdateStopping(shape));
}

TEST_F(ImportSweep, EachWayOutBeforeTheCells) {
  Sweep(WaysOutBeforeTheCells());
}

}  // namespace
