#include "vxformat/file_access.h"

#include "file_identity.h"

#include <sys/stat.h>
#include <sys/types.h>

namespace vxformat {

namespace internal {

bool IdentifyRegularFile(std::FILE* file, FileIdentity& identity) {
#ifdef _WIN32
  // The C runtime gives no file number here (it is 0). It opens files
  // without delete sharing, so that no other file can take the name of one
  // that is open: the size and the time only guard against a change.
  struct _stati64 status;
  if (_fstati64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG)
    return false;
#else
  struct stat status;
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode))
    return false;
#endif
  identity = {static_cast<std::uint64_t>(status.st_size), static_cast<std::uint64_t>(status.st_dev),
              static_cast<std::uint64_t>(status.st_ino),
              static_cast<std::int64_t>(status.st_mtime)};
  return true;
}

}  // namespace internal

bool IsRegularFile(std::FILE* file) {
  internal::FileIdentity identity;
  return internal::IdentifyRegularFile(file, identity);
}

bool SeekTo(std::FILE* file, std::uint64_t offset) {
#ifdef _WIN32
  return _fseeki64(file, static_cast<long long>(offset), SEEK_SET) == 0;
#else
  return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

}  // namespace vxformat
