// The size of the regular file that a stream reads: the parts and the
// stretches of a large read are cut by it, and read it through the one
// open handle.
#ifndef VX_FORMAT_REGULAR_FILE_H
#define VX_FORMAT_REGULAR_FILE_H

#include <cstdint>
#include <cstdio>

namespace vxformat::internal {

// False for anything but a regular file (see IsRegularFile).
bool RegularFileBytes(std::FILE* file, std::uint64_t& bytes);

}  // namespace vxformat::internal

#endif  // VX_FORMAT_REGULAR_FILE_H
