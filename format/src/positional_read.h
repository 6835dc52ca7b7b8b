// Reads of one open file at offsets of the caller's choosing, from any
// thread, without the stream's own position or buffer: the parts of a data
// pass read the very file that the scan read, through its one open handle,
// so that another file put under its name meanwhile is never read.
#ifndef VX_FORMAT_POSITIONAL_READ_H
#define VX_FORMAT_POSITIONAL_READ_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>

namespace vxformat::internal {

class ReadHooks;

class PositionalRead {
 public:
  // `file` stays open and unread by anyone else while reads are made;
  // `hooks`, when given, may make the read at an offset fail, for tests.
  explicit PositionalRead(std::FILE* file, ReadHooks* hooks = nullptr);
  ~PositionalRead();
  PositionalRead(const PositionalRead&) = delete;
  PositionalRead& operator=(const PositionalRead&) = delete;

  // Up to `bytes` bytes from `offset` into `buffer`, fewer only at the end
  // of the file; false on a read error, with `got` the bytes read before it.
  bool ReadAt(std::uint64_t offset, char* buffer, std::size_t bytes, std::size_t& got) const;

 private:
  int descriptor_;
  ReadHooks* hooks_;
#ifdef _WIN32
  // The C runtime has no positional read: a seek and a read of the one
  // descriptor, one part at a time. The descriptor's position is put back
  // at the end, so that the stream over it reads on where it stood (the
  // scan goes on in one piece when its count in stretches did not read
  // exactly).
  mutable std::mutex mutex_;
  long long startPosition_;
#endif
};

}  // namespace vxformat::internal

#endif  // VX_FORMAT_POSITIONAL_READ_H
