// What tells the file a stream reads from another file under its name.
#ifndef VX_FORMAT_FILE_IDENTITY_H
#define VX_FORMAT_FILE_IDENTITY_H

#include <cstdint>
#include <cstdio>

namespace vxformat::internal {

struct FileIdentity {
  std::uint64_t bytes;
  std::uint64_t device;
  std::uint64_t number;
  std::int64_t modified;

  bool operator==(const FileIdentity& other) const {
    return bytes == other.bytes && device == other.device && number == other.number &&
           modified == other.modified;
  }
};

// False for anything but a regular file (see IsRegularFile).
bool IdentifyRegularFile(std::FILE* file, FileIdentity& identity);

}  // namespace vxformat::internal

#endif  // VX_FORMAT_FILE_IDENTITY_H
