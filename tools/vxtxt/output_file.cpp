/*
 * Writes to a part file and renames it over the destination at the end. The constructor settles
 * both paths, Open creates the file, and PutInPlace, which needs an Open that succeeded, closes
 * and renames it; without that rename the destructor removes the part.
 */
#include "output_file.h"

#include "exit_status.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

int CannotWrite(const char* path, int error) {
  std::fprintf(stderr, "vxtxt: cannot write %s: %s\n", path, std::strerror(error));
  return kCannotOpen;
}

OutputFile::OutputFile(const char* path) : path_(path), placePath_(path) {
  std::error_code error;
  if (fs::is_symlink(fs::symlink_status(placePath_, error))) {
    const fs::path target = fs::canonical(placePath_, error);
    if (!error)
      placePath_ = target.string();
  }
  const fs::file_status status = fs::status(placePath_, error);
  // A name that does not exist yet gets a part too.
  if (!fs::exists(status) || fs::is_regular_file(status))
    partPath_ = placePath_ + ".vxtxt-part";
}

OutputFile::~OutputFile() {
  // Closed before the removal, as Windows can refuse to delete an open file.
  if (file_ != nullptr)
    std::fclose(file_);
  if (!partPath_.empty() && !placed_) {
    std::error_code ignored;
    fs::remove(partPath_, ignored);
  }
}

std::FILE* OutputFile::Open() {
  file_ = std::fopen(partPath_.empty() ? path_ : partPath_.c_str(), "wb");
  return file_;
}

int OutputFile::PutInPlace() {
  const bool closed = std::fclose(file_) == 0;
  // fclose ends the stream even when it fails, so the destructor must not close it again.
  file_ = nullptr;
  if (!closed)
    return CannotWrite(path_, errno);
  if (partPath_.empty())
    return kOk;
  std::error_code error;
  fs::rename(partPath_, placePath_, error);
  if (error) {
    std::fprintf(stderr, "vxtxt: cannot write %s: %s\n", path_, error.message().c_str());
    return kCannotOpen;
  }
  placed_ = true;
  return kOk;
}
