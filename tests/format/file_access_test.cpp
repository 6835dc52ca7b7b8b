// Whether a stream can be read again from anywhere, and the seek that gets
// there, also past what a 32-bit long counts.
#include "read_fixture.h"
#include "vxformat/file_access.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

namespace {

struct Closer {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using Stream = std::unique_ptr<std::FILE, Closer>;

#ifdef _WIN32
const char kNullDevice[] = "NUL";
#else
const char kNullDevice[] = "/dev/null";
#endif

TEST(FileAccess, OnlyARegularFileCanBeReadAgain) {
  ScratchFile scratch;
  ASSERT_NE(scratch.get(), nullptr) << scratch.path();
  EXPECT_TRUE(vxformat::IsRegularFile(scratch.get()));
  const Stream device(std::fopen(kNullDevice, "rb"));
  ASSERT_NE(device, nullptr) << kNullDevice;
  EXPECT_FALSE(vxformat::IsRegularFile(device.get()));
}

// A byte past 4 GiB, in a sparse file that holds little more than it.
TEST(FileAccess, SeeksPastWhatALongCounts) {
  constexpr std::uint64_t kFar = (std::uint64_t{1} << 32) + 3;
  ScratchFile scratch;
  ASSERT_NE(scratch.get(), nullptr) << scratch.path();
  std::FILE* const file = scratch.get();
  ASSERT_TRUE(vxformat::SeekTo(file, kFar));
  ASSERT_NE(std::fputc('z', file), EOF);
  ASSERT_EQ(std::fflush(file), 0) << "no room for a sparse file of 4 GiB here";
  ASSERT_TRUE(vxformat::SeekTo(file, 0));
  ASSERT_EQ(std::fgetc(file), 0);
  ASSERT_TRUE(vxformat::SeekTo(file, kFar));
  EXPECT_EQ(std::fgetc(file), 'z');
  EXPECT_EQ(std::fgetc(file), EOF);
}

}  // namespace
