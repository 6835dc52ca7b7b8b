// The two questions about an open data file that every reader of one asks
// alike: whether it can be read again from anywhere, and how to get there.
#ifndef VX_FORMAT_FILE_ACCESS_H
#define VX_FORMAT_FILE_ACCESS_H

#include <cstdint>
#include <cstdio>

namespace vxformat {

// True for a regular file, which alone can be read again at any place: a
// pipe or a device has given what it gave.
bool IsRegularFile(std::FILE* file);

// Moves the stream to the byte at `offset` from the start, also beyond what
// a long counts on 32-bit Windows. False when the stream cannot go there.
bool SeekTo(std::FILE* file, std::uint64_t offset);

}  // namespace vxformat

#endif  // VX_FORMAT_FILE_ACCESS_H
