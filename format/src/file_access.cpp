/*
 * Tells regular files from pipes and devices by the open stream's own status, and moves a stream
 * to an absolute byte offset.
 */
#include "vxformat/file_access.h"

#include "regular_file.h"

#include <sys/stat.h>
#include <sys/types.h>

namespace vxformat {

namespace internal {

// Leaves `bytes` unwritten on false; the size is the one at this call.
bool RegularFileBytes(std::FILE* file, std::uint64_t& bytes) {
#ifdef _WIN32
  struct _stati64 status;
  if (_fstati64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG)
    return false;
#else
  struct stat status;
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode))
    return false;
#endif
  bytes = static_cast<std::uint64_t>(status.st_size);
  return true;
}

}  // namespace internal

bool IsRegularFile(std::FILE* file) {
  std::uint64_t bytes;
  return internal::RegularFileBytes(file, bytes);
}

bool SeekTo(std::FILE* file, std::uint64_t offset) {
#ifdef _WIN32
  // Plain fseek takes a long, 32 bits on Windows, which cannot hold offsets from 2 GiB on.
  return _fseeki64(file, static_cast<long long>(offset), SEEK_SET) == 0;
#else
  return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

}  // namespace vxformat
