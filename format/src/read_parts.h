// The data pass of a large file in parts, each on a thread of its own,
// reading through the file's one open handle at its own offsets (no part
// opens the file's name again), storing its rows into its own range of the
// column arrays. Copying the file from the kernel, the first touch of the arrays'
// pages and the parsing all go by the byte or the page, so they divide
// among the threads.
//
// The parts read exactly what the pass in one piece reads, or their work
// is dropped: every part but the last must read its whole range, meet no
// Ctrl-Z, end on a LF and store exactly the rows that the scan counted in
// it. Anything else (a file changed since the scan, a read that fails, a
// thread that cannot start) leaves the caller to read the file in one
// piece from its start.
#ifndef VX_FORMAT_READ_PARTS_H
#define VX_FORMAT_READ_PARTS_H

#include "vxformat/column_arrays.h"
#include "line_reader.h"
#include "reader_tuning.h"
#include "split_points.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace vxformat::internal {

// A part of the data pass: its bytes from `begin` on, and the rows the
// scan counted in it from `firstRow` on (for the last part, the room left).
struct PartRange {
  std::uint64_t begin = 0;
  std::uint64_t bytes = 0;  // LineReader::kWholeFile for the last part
  std::size_t firstRow = 0;
  std::size_t rows = 0;
};

inline bool IsLast(const PartRange& part) {
  return part.bytes == LineReader::kWholeFile;
}

// The parts between the split points, splits.count() + 1 of them, for
// arrays of `capacity` rows; false when the points do not fit the arrays.
bool CutParts(const SplitPoints& splits, std::size_t capacity, PartRange* parts);

enum class PartsOutcome {
  kRead,          // every part read as the scan counted it
  kNotInParts,    // no parts, or a read that failed
  kNotAsCounted,  // a part read other rows or lines than the scan counted: the file changed
};

// Before the scan of `file`, which stands at its start: aims `splits` at
// the parts that its data pass may read in, or at none.
void AimSplits(std::FILE* file, const ReaderTuning& tuning, SplitPoints& splits);

// What a part's thread does straight after the part's read, before it takes
// another part: `exact` when the part read as the scan counted it.
class AfterPartRead {
 public:
  virtual void PartRead(int part, std::size_t stored, bool exact) noexcept = 0;

 protected:
  ~AfterPartRead() = default;
};

// The data pass in the parts that the scan's split points make, through
// `file`'s own handle, into arrays of `capacity` rows, `rows` of them
// stored. Anything but kRead leaves the caller to read the file in one
// piece: the arrays then hold whatever the parts left. Returns with every
// thread joined; the stream's position is then undefined. `hooks`, when
// given, may fail a part's read; `after`, when given, runs after each.
PartsOutcome ReadDataLinesInParts(std::FILE* file, const SplitPoints& splits, ColumnArrays& columns,
                                  std::size_t capacity, bool hasZ, const ReaderTuning& tuning,
                                  ReadHooks* hooks, std::size_t& rows,
                                  AfterPartRead* after = nullptr);

}  // namespace vxformat::internal

#endif  // VX_FORMAT_READ_PARTS_H
