// The files that vxtxt and the check read: regular files and pipes. A
// folder or a device would read as an empty file, or wait for a person at a
// terminal, so they are refused before any reading.
#ifndef VXCHECK_INPUT_FILE_H
#define VXCHECK_INPUT_FILE_H

#include <cstdio>
#include <string>

namespace vxcheck {

struct OpenFailure {
  int error = 0;    // errno: ENOENT, EACCES, EISDIR for a folder, ENODEV for a device, ...
  std::string why;  // "No such file or directory", "it is a folder, not a data file", ...
};

// `path` open for binary reading, or null with the reason in `failure`.
std::FILE* OpenInput(const char* path, OpenFailure& failure);

}  // namespace vxcheck

#endif  // VXCHECK_INPUT_FILE_H
