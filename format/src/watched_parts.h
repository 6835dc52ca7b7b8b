// The read that an observer with part observers watches (read_observer.h):
// both passes as an unwatched read runs them, the data pass in parts where
// the file is large enough (in one piece otherwise), and each part's
// pieces walked on its thread straight after its data pass, shown to the
// part's own observer with the values stored for its data lines. The walk
// is the read's third look at the file: a piece whose text does not make
// the row stored, a part with other rows or lines than the passes found,
// or titles other than the scan's, mean the file changed, and the read is
// left to be watched piece by piece from the start.
#ifndef VX_FORMAT_WATCHED_PARTS_H
#define VX_FORMAT_WATCHED_PARTS_H

#include "reader_tuning.h"

#include <cstdio>

namespace vxformat::internal {

// The watched read of `file` in parts, for tuning.observer. False when
// it must be watched piece by piece from the file's start instead, where
// the file then stands (the observer has been told of the parts it was
// given, and `info` and `columns` hold nothing usable); otherwise `result`
// is the read's (a read error when the file could not go back).
bool ReadWatchedInParts(std::FILE* file, const char* unwrittenTitle, HeaderInfo& info,
                        ColumnArrays& columns, const ReaderTuning& tuning, ReadHooks* hooks,
                        ReadResult& result);

}  // namespace vxformat::internal

#endif  // VX_FORMAT_WATCHED_PARTS_H
