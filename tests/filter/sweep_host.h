// The host of the fault sweeps, in the test's own process: the real filter
// through the loader, our worksheet and progress libraries with a fault
// planned for each call, and after every call a record of all that a test
// compares: the result, the message boxes, the worksheet and progress calls
// in their order, what the worksheet holds, and anything the call left
// changed that it must give back.
#ifndef VX_TESTS_FILTER_SWEEP_HOST_H
#define VX_TESTS_FILTER_SWEEP_HOST_H

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "call_check.h"
#include "files.h"
#include "host_window.h"
#include "in_process_host.h"
#include "vxsheet.h"
#include "vxtxtio.h"

// What one call did and left. Each text is one line per entry, so that two
// records that differ show as a diff of lines.
struct CallRecord {
  long result = 0;
  // "message TEXT" for every message box, TEXT escaped as vxhost's trace
  // spells it.
  std::string messages;
  // The worksheet and progress calls as vxhost's trace spells them:
  // title, column-title, put, put-failed, progress-open, progress, progress-close.
  std::string calls;
  // What the worksheet holds afterwards: "title S", "column-title C S" by
  // column, then "cell C R V" by row and column.
  std::string sheet;
  // What the call must have given back and did not; empty when it gave
  // everything back.
  std::string leftBehind;
};

// The handles and heap bytes of this process.
struct ProcessTotals {
  long handles;
  long long heapBytes;
};
ProcessTotals MeasureTotals();

// Runs `run` on every point twice: a first round sets up for good what the
// first calls of all set up (the C runtime's stream table, the libraries'
// own tables), and the second must then end with the handles and heap it
// began with.
template <typename Point, typename Run>
void SweepWithoutGrowth(const std::vector<Point>& points, Run run) {
  ASSERT_FALSE(points.empty());
  for (const Point& point : points)
    run(point);
  const ProcessTotals before = MeasureTotals();
  for (const Point& point : points)
    run(point);
  const ProcessTotals after = MeasureTotals();
  EXPECT_EQ(after.handles, before.handles) << "handles after " << points.size() << " calls";
  EXPECT_EQ(after.heapBytes, before.heapBytes) << "heap bytes after " << points.size() << " calls";
}

// A double as the C library's "%f" writes it, and exactly ("%.17g"): the
// tests' own spellings, not the filter's.
std::string PrintfFixed(double value);
std::string PrintfExact(double value);

class SweepHost {
 public:
  SweepHost();
  ~SweepHost();
  SweepHost(const SweepHost&) = delete;
  SweepHost& operator=(const SweepHost&) = delete;

  // False, with the reason in `why`, when the filter or the window is missing.
  bool Ready(std::string& why) const;

  // _ImportData of `path` into a fresh worksheet at (column, row).
  CallRecord Import(const std::string& path, const ImportFaults& faults, int column, int row,
                    bool silent = true);
  // _ExportData of the block C1,R1,C2,R2 of a worksheet loaded from the
  // statements of a vxhost worksheet file, to `out`.
  CallRecord Export(const std::string& sheetStatements, int column1, int row1, int column2,
                    int row2, const std::string& out);

 private:
  struct Watch;
  CallRecord Finish(Watch& watch, SheetHandle sheet, bool ownResources);

  FilterModule filter_;
  HostWindow window_;
  ImportDataProc importData_ = nullptr;
  ExportDataProc exportData_ = nullptr;
  ScratchFolder scratch_;
};

// A test whose cases call the filter through one SweepHost.
class SweepTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(host_.Ready(why)) << why;
  }

  SweepHost host_;
};

#endif  // VX_TESTS_FILTER_SWEEP_HOST_H
