// Every fault point of a small export, one at a time: each cell fetch
// failing in turn, a file that cannot be opened, writes that fail (a full
// device, a full volume), and values that cannot come back. After each
// point: the result, the message boxes, the bytes written, and nothing left
// behind (resource handle, module state, wait cursor, the file open, the
// worksheet changed); across a whole sweep no growth of handles or heap.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "expected_messages.h"
#include "files.h"
#include "sweep_host.h"
#include "trace_events.h"

namespace {

// The block lies away from column and row 0, so that an index that loses
// its place shows.
constexpr int kFirstColumn = 2;
constexpr int kFirstRow = 5;

// A worksheet titled Sweep whose block columns are titled A, B and C, the
// cell at column c, row r holding 10 r + c + 0.5 (exact in binary).
struct SheetShape {
  int rows;
  int columns;
  std::string Name() const { return std::to_string(rows) + "x" + std::to_string(columns); }
  int LastColumn() const { return kFirstColumn + columns - 1; }
  int LastRow() const { return kFirstRow + rows - 1; }
  static double Value(int column, int row) { return 10.0 * row + column + 0.5; }
};

struct ExportPoint {
  std::string name;
  SheetShape shape;        // the block exported
  std::string statements;  // the worksheet file
  std::string out;
  // What the call must end in: its bytes, no file at all, or (for a
  // device) nothing to read back.
  long result = 0;
  std::string messages;
  std::optional<std::string> bytes;
  bool device = false;
};

std::string Statements(const SheetShape& shape, const std::string& more = "") {
  static const char* const kTitles[] = {"A", "B", "C"};
  std::string text = "title Sweep\n";
  for (int k = 0; k < shape.columns; ++k)
    text += "column-title " + std::to_string(kFirstColumn + k) + " " + kTitles[k] + "\n";
  for (int row = kFirstRow; row <= shape.LastRow(); ++row) {
    for (int column = kFirstColumn; column <= shape.LastColumn(); ++column)
      text += "number " + std::to_string(column) + " " + std::to_string(row) + " " +
              PrintfFixed(SheetShape::Value(column, row)) + "\n";
  }
  return text + more;
}

// The file of the whole block with the fetch of `failing` (counted from 1,
// rows outer and columns inner; 0 for none) failing: that row ends there,
// every other row is whole.
std::string ExpectedFile(const SheetShape& shape, int failing) {
  static const char* const kTitles[] = {"A", "B", "C"};
  std::string text = "\"Sweep\"\n";
  for (int k = 0; k < shape.columns; ++k)
    text += "\"" + std::string(kTitles[k]) + "\"\n";
  int fetch = 0;
  for (int row = kFirstRow; row <= shape.LastRow(); ++row) {
    for (int column = kFirstColumn; column <= shape.LastColumn(); ++column) {
      if (++fetch == failing)
        break;
      text += PrintfFixed(SheetShape::Value(column, row)) + "\t";
    }
    text += "\n";
  }
  return Crlf(text + "\n");
}

// The record of the one message box that a call shows.
std::string OneMessage(const std::string& message) {
  return Lines({Message(message)});
}

// What the export tells of fetch `failing` failing: a row that ends
// before its first field is an empty line, which the reader skips, so the
// rows after it move up; a first row cut short makes a file of three
// columns one of two, whose third numbers the reader leaves.
std::string FetchFailureMessages(const SheetShape& shape, int failing, const std::string& out) {
  const int column = (failing - 1) % shape.columns;
  const int row = (failing - 1) / shape.columns;
  if (column == 0) {
    const int rowsAfter = shape.rows - 1 - row;
    if (rowsAfter == 0)
      return OneMessage(ExportRowsNotReadBack(kFirstRow + row, out));
    return OneMessage(ExportValuesNotReadBack(rowsAfter * shape.columns, kFirstRow + row, out));
  }
  if (row == 0 && shape.columns == 3)
    return OneMessage(ExportValuesNotReadBack(shape.rows - 1, kFirstRow, out));
  return "";
}

// Each cell fetch failing in turn, and one more than there are cells.
std::vector<ExportPoint> EachFetchFailing(const SheetShape& shape, const std::string& out) {
  std::vector<ExportPoint> points;
  const int cells = shape.rows * shape.columns;
  for (int k = 1; k <= cells + 1; ++k) {
    std::string fail;
    if (k <= cells) {
      const int column = kFirstColumn + (k - 1) % shape.columns;
      const int row = kFirstRow + (k - 1) / shape.columns;
      fail = "fail " + std::to_string(column) + " " + std::to_string(row) + "\n";
    }
    points.push_back({shape.Name() + " fetch " + std::to_string(k) + " fails", shape,
                      Statements(shape, fail), out, k <= cells ? 1 : 0,
                      k <= cells ? FetchFailureMessages(shape, k, out) : "",
                      ExpectedFile(shape, k <= cells ? k : 0)});
  }
  return points;
}

// A dozen cells, in two and in three columns.
const SheetShape kDozenOfTwo = {6, 2};
const SheetShape kDozenOfThree = {4, 3};

class ExportSweep : public SweepTest {
 protected:
  void Sweep(const std::vector<ExportPoint>& points) {
    SweepWithoutGrowth(points, [this](const ExportPoint& point) { Run(point); });
  }

  // The block is given with its corners swapped, as a host may give it.
  void Run(const ExportPoint& point) {
    SCOPED_TRACE(point.name);
    const SheetShape& shape = point.shape;
    const CallRecord record = host_.Export(point.statements, shape.LastColumn(), kFirstRow,
                                           kFirstColumn, shape.LastRow(), point.out);
    EXPECT_EQ(record.result, point.result);
    EXPECT_EQ(record.messages, point.messages);
    EXPECT_EQ(record.calls, "");
    EXPECT_EQ(record.leftBehind, "");
    if (point.device)
      return;
    if (point.bytes)
      EXPECT_EQ(ReadFileBytes(point.out).value_or("(no file)"), *point.bytes);
    else
      EXPECT_FALSE(FileExists(point.out)) << "a file was made";
    RemoveFile(point.out);
  }

  ScratchFolder scratch_;
};

TEST_F(ExportSweep, EachFetchFailingInTurn) {
  for (const SheetShape& shape : {kDozenOfTwo, kDozenOfThree})
    Sweep(EachFetchFailing(shape, scratch_.Path("out.txt")));
}

// The ways out after the block is known: the file cannot be opened; a
// write fails (a device that is always full, the path given long); the
// file is whole but a value cannot come back.
TEST_F(ExportSweep, EachWayOutOfTheFile) {
  const std::string missing = scratch_.Path("missing\\out.txt");
  std::string full = "Z:\\dev";
  for (int i = 0; i < 40; ++i)
    full += "\\..\\dev";
  full += "\\full";
  const std::string out = scratch_.Path("out.txt");
  const SheetShape& shape = kDozenOfTwo;
  std::string lost = ExpectedFile(shape, 0);
  const std::string six = PrintfFixed(SheetShape::Value(kFirstColumn + 1, kFirstRow + 2));
  lost.replace(lost.find(six), six.size(), "inf");
  Sweep({
      {"file cannot be opened", shape, Statements(shape), missing, 1,
       OneMessage(ExportNotOpened(missing)), std::nullopt},
      {"full device", shape, Statements(shape), "Z:\\dev\\full", 1,
       OneMessage(ExportNotWritten("Z:\\dev\\full")), std::nullopt, true},
      {"full device, long path", shape, Statements(shape), full, 1,
       OneMessage(ExportNotWritten(full)), std::nullopt, true},
      {"an infinity", shape,
       Statements(shape, "number " + std::to_string(kFirstColumn + 1) + " " +
                             std::to_string(kFirstRow + 2) + " inf\n"),
       out, 1, OneMessage(ExportValueNotReadBack(kFirstRow + 2, out)), lost},
  });
}

// A small file on a volume with no room left (scripts/test mounts one where
// the machine lets it and names its folder in VX_FULL_VOLUME): the file is
// made, but nothing fits, and the error shows only when the stream's last
// buffer is written at the end.
TEST_F(ExportSweep, AFullVolume) {
  const char* volume = std::getenv("VX_FULL_VOLUME");
  if (volume == nullptr || *volume == '\0')
    GTEST_SKIP() << "no full volume (VX_FULL_VOLUME) on this machine";
  const std::string out = std::string(volume) + "\\out.txt";
  const std::string bigger = std::string(volume) + "\\bigger.txt";
  // More than the writer's 32 KiB block: a write fails before the end.
  const SheetShape many = {2000, 3};
  Sweep({
      {"small file", kDozenOfTwo, Statements(kDozenOfTwo), out, 1,
       OneMessage(ExportNotWritten(out)), ""},
      {"file of several blocks", many, Statements(many), bigger, 1,
       OneMessage(ExportNotWritten(bigger)), ""},
  });
}

}  // namespace
