#include "standard_output.h"

#include "exit_status.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

int CannotWriteStandardOutput(int error) {
  std::fprintf(stderr, "vxtxt: cannot write standard output: %s\n",
               error != 0 ? std::strerror(error) : "a write failed");
  return kCannotOpen;
}

int FinishStandardOutput(int status) {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int error = errno;
  // A write that failed before the flush leaves the stream's error set
  // however the flush went.
  if (flushed && !std::ferror(stdout))
    return status;
  return CannotWriteStandardOutput(error);
}
