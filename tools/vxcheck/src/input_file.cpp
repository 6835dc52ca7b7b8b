/*
 * Opens a path for reading in binary and gives the caller the stream to close, or null with the
 * failure filled in; folders and devices are refused.
 */
#include "vxcheck/input_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace vxcheck {

namespace {

constexpr char kFolder[] = "it is a folder, not a data file";
constexpr char kDevice[] = "it is a device, not a data file";

std::FILE* Fail(OpenFailure& failure, int error, const char* why) {
  failure.error = error;
  failure.why = why;
  return nullptr;
}

}  // namespace

std::FILE* OpenInput(const char* path, OpenFailure& failure) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    // Kept before stat, which may overwrite errno.
    const int error = errno;
    struct stat info;
    // Windows opens no folder as a file; say what it is all the same.
    if (stat(path, &info) == 0 && S_ISDIR(info.st_mode))
      return Fail(failure, EISDIR, kFolder);
    return Fail(failure, error, std::strerror(error));
  }
  struct stat info;
  // Asked of the open stream, since POSIX lets fopen open a folder for reading; pipes pass, and so
  // does a stream whose fstat fails.
  if (fstat(fileno(file), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode)) {
    std::fclose(file);
    return S_ISDIR(info.st_mode) ? Fail(failure, EISDIR, kFolder) : Fail(failure, ENODEV, kDevice);
  }
  return file;
}

}  // namespace vxcheck
