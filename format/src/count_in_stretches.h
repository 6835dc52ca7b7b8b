// The header scan's count of a large file's data lines in stretches, each
// on a thread of its own with a stream of its own, as the data pass reads
// in parts.
//
// Every LF ends a piece, so the byte after one starts a piece, whatever
// came before, unless a Ctrl-Z came before. Each stretch but the first
// starts at the first line start at or after one of the split points'
// targets and ends where the next one starts, so it counts exactly the
// pieces that the count in one piece counts in those bytes; the stretches'
// starts then serve as the data pass's split points, with the sum of the
// counts before them. A stretch but the last must read its whole range,
// meet no Ctrl-Z and end on a LF; anything else (a Ctrl-Z within the file,
// a line too long to find its end near a target, a file changed since it
// was opened, a stream that fails, a thread that cannot start) leaves the
// caller to count on in one piece.
#ifndef VX_FORMAT_COUNT_IN_STRETCHES_H
#define VX_FORMAT_COUNT_IN_STRETCHES_H

#include "reader_tuning.h"
#include "split_points.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace vxformat::internal {

// Counts the pieces whose first byte is numeric from `start`, where a piece
// of `file` starts, to the end of the file, which tuning.path opens again.
// At most `most` are counted. On success records the split points with
// `linesBefore` data lines before `start` and returns true.
bool CountNumericInStretches(std::FILE* file, std::uint64_t start, const ReaderTuning& tuning,
                             std::size_t most, std::size_t linesBefore, SplitPoints& splits,
                             std::size_t& count);

}  // namespace vxformat::internal

#endif  // VX_FORMAT_COUNT_IN_STRETCHES_H
