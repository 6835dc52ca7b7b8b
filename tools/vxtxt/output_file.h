// The files that vxtxt writes under a name of the user's: each takes the
// place of an earlier file of that name only once it is whole.
#ifndef VX_TOOLS_VXTXT_OUTPUT_FILE_H
#define VX_TOOLS_VXTXT_OUTPUT_FILE_H

#include <cstdio>
#include <string>

// kCannotOpen once "vxtxt: cannot write PATH: REASON" is told for a write
// that failed with `error`.
int CannotWrite(const char* path, int error);

// A file written beside the one `path` names (its name and ".vxtxt-part",
// in the folder of the file a link leads to) and renamed over it once
// whole, so that a write that fails or is refused, or a read that fails on
// the way, leaves an earlier file of that name as it was. A name that
// leads to something other than a regular file, a device such as
// /dev/null or a pipe, is written as it is: renamed over, it would be
// replaced by a file.
class OutputFile {
 public:
  explicit OutputFile(const char* path);
  // A part that was not put in place is closed and removed.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // The file to write, open for binary writing; null, with errno, when it
  // cannot be made.
  std::FILE* Open();
  // Closes it and, when it is a part, puts it in its place; kOk, or
  // kCannotOpen once told why not.
  int PutInPlace();

 private:
  const char* const path_;
  // Where the whole file goes, a link followed, and the part beside it;
  // no part for a name that leads to no regular file.
  std::string placePath_;
  std::string partPath_;
  std::FILE* file_ = nullptr;
  bool placed_ = false;
};

#endif  // VX_TOOLS_VXTXT_OUTPUT_FILE_H
