/*
 * Opens a path for binary reading and hands the stream, which the caller must close, only to files
 * that pass a check of their type.
 */
#include "input_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {

void CannotOpen(const char* path, const char* why) {
  std::fprintf(stderr, "vxtxt: cannot open %s: %s\n", path, why);
}

}  // namespace

std::FILE* OpenInput(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    // Saved first, because the stat call below may overwrite errno.
    const int error = errno;
    struct stat info;
    // Windows opens no folder as a file; say what it is all the same.
    const bool folder = stat(path, &info) == 0 && S_ISDIR(info.st_mode);
    CannotOpen(path, folder ? "it is a folder, not a data file" : std::strerror(error));
    return nullptr;
  }
  struct stat info;
  // Asks the open stream, not the path, so the answer concerns the very file to be read.
  if (fstat(fileno(file), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode)) {
    CannotOpen(path, S_ISDIR(info.st_mode) ? "it is a folder, not a data file"
                                           : "it is a device, not a data file");
    std::fclose(file);
    return nullptr;
  }
  return file;
}
