#include "positional_read.h"

#include "reader_tuning.h"

#include <cerrno>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
#else
#include <sys/types.h>
#include <unistd.h>
#endif

namespace vxformat::internal {

#ifdef _WIN32
namespace {
// One ReadFile takes a DWORD of bytes; a gigabyte a call keeps far from it.
constexpr std::size_t kMostBytesPerCall = 1u << 30;
}  // namespace
#endif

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
  // ReadFile at an offset of its own on the descriptor's handle: no seek is
  // shared between the threads, and under wine each read is a pread of its
  // own. It moves the handle's position, which the destructor puts back.
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor_));
  if (handle == INVALID_HANDLE_VALUE)
    return false;
  while (got < bytes) {
    std::size_t wanted = bytes - got;
    if (wanted > kMostBytesPerCall)
      wanted = kMostBytesPerCall;
    const std::uint64_t at = offset + got;
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD read = 0;
    if (ReadFile(handle, buffer + got, static_cast<DWORD>(wanted), &read, &where) == 0)
      return GetLastError() == ERROR_HANDLE_EOF;
    if (read == 0)
      break;
    got += read;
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
