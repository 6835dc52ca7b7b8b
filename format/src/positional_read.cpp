#include "positional_read.h"

#include "reader_tuning.h"

#include <cerrno>
#include <climits>

#ifdef _WIN32
#include <io.h>
#else
#include <sys/types.h>
#include <unistd.h>
#endif

namespace vxformat::internal {

PositionalRead::PositionalRead(std::FILE* file, ReadHooks* hooks)
    : descriptor_(fileno(file)), hooks_(hooks) {
#ifdef _WIN32
  startPosition_ = _lseeki64(descriptor_, 0, SEEK_CUR);
#endif
}

PositionalRead::~PositionalRead() {
#ifdef _WIN32
  if (startPosition_ >= 0)
    _lseeki64(descriptor_, startPosition_, SEEK_SET);
#endif
}

bool PositionalRead::ReadAt(std::uint64_t offset, char* buffer, std::size_t bytes,
                            std::size_t& got) const {
  got = 0;
  if (hooks_ != nullptr && hooks_->PartReadFails(offset))
    return false;
#ifdef _WIN32
  std::lock_guard<std::mutex> lock(mutex_);
  if (_lseeki64(descriptor_, static_cast<long long>(offset), SEEK_SET) < 0)
    return false;
  while (got < bytes) {
    std::size_t wanted = bytes - got;
    if (wanted > INT_MAX)
      wanted = INT_MAX;
    const int read = _read(descriptor_, buffer + got, static_cast<unsigned>(wanted));
    if (read < 0)
      return false;
    if (read == 0)
      break;
    got += static_cast<std::size_t>(read);
  }
#else
  while (got < bytes) {
    const ssize_t read =
        pread(descriptor_, buffer + got, bytes - got, static_cast<off_t>(offset + got));
    if (read < 0 && errno == EINTR)
      continue;
    if (read < 0)
      return false;
    if (read == 0)
      break;
    got += static_cast<std::size_t>(read);
  }
#endif
  return true;
}

}  // namespace vxformat::internal
