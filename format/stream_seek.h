// Moving a stream to a byte of a file that may be larger than a long can
// count, as 32-bit Windows counts.
#ifndef VX_FORMAT_STREAM_SEEK_H
#define VX_FORMAT_STREAM_SEEK_H

#include <sys/types.h>

#include <cstdint>
#include <cstdio>

namespace vxformat_internal {

inline bool SeekTo(std::FILE* file, std::uint64_t offset) {
#ifdef _WIN32
  return _fseeki64(file, static_cast<long long>(offset), SEEK_SET) == 0;
#else
  return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

}  // namespace vxformat_internal

#endif  // VX_FORMAT_STREAM_SEEK_H
