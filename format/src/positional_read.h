// Reads of one open file at offsets of the caller's choosing, from any
// thread, without the stream's own position or buffer: the parts of a data
// pass read the very file that the scan read, through its one open handle,
// so that another file put under its name meanwhile is never read.
#ifndef VX_FORMAT_POSITIONAL_READ_H
#define VX_FORMAT_POSITIONAL_READ_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace vxformat::internal {

class ReadHooks;

// The block of each of `readers` readers that read one file by position at
// the same time, given the block of a read in one piece. Natively they
// share it, so that a read in parts holds no more memory than one in one
// piece. Under Windows each keeps the whole block (at most 32 of them, 8 MiB):
// under wine every ReadFile at an offset waits some 55 us besides its copy,
// and a part that reads in small blocks spends most of its time waiting (a
// 123 MB file in seven parts: 40 ms in blocks of 36 KiB, 10 ms in blocks
// of 256 KiB).
inline std::size_t BlockBytesOfEach(std::size_t blockBytes, int readers) {
#ifdef _WIN32
  (void)readers;
  return blockBytes;
#else
  return blockBytes / static_cast<std::size_t>(readers);
#endif
}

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
  // The C runtime has no positional read: ReadFile at an offset, which
  // moves the descriptor's position. It is put back at the end, so that the
  // stream over it reads on where it stood (the scan goes on in one piece
  // when its count in stretches did not read exactly).
  long long startPosition_;
#endif
};

}  // namespace vxformat::internal

#endif  // VX_FORMAT_POSITIONAL_READ_H
