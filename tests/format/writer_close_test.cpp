// The writer's close: a file system that tells a lost write only when the
// file is closed (as network ones may) makes Close fail after a flush that
// went well, and a writer that closes without asking would call the file
// written.
#include "vxformat/writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#if defined(__GLIBC__)

namespace {

using vxformat::DataFileWriter;

// A stream that takes every write and fails, or not, when it is closed.
struct Sink {
  std::string bytes;
  bool closeFails;
};

std::FILE* OpenSink(Sink& sink) {
  cookie_io_functions_t functions = {};
  functions.write = [](void* cookie, const char* data, std::size_t size) -> ssize_t {
    static_cast<Sink*>(cookie)->bytes.append(data, size);
    return static_cast<ssize_t>(size);
  };
  functions.close = [](void* cookie) { return static_cast<Sink*>(cookie)->closeFails ? -1 : 0; };
  return fopencookie(&sink, "wb", functions);
}

TEST(DataFileWriter, CloseTellsAFailureThatOnlyTheClosingShows) {
  for (const bool closeFails : {false, true}) {
    SCOPED_TRACE(closeFails ? "the closing fails" : "the closing goes well");
    Sink sink{"", closeFails};
    std::FILE* file = OpenSink(sink);
    ASSERT_NE(file, nullptr);
    DataFileWriter writer(file);
    writer.MainTitleLine("T");
    writer.ColumnTitleLine("", 0);
    writer.ColumnTitleLine("", 1);
    writer.NumberField(1);
    writer.NumberField(2);
    writer.EndLine();
    writer.ClosingLine();
    ASSERT_TRUE(writer.Flush());
    EXPECT_EQ(writer.Close(), !closeFails);
    EXPECT_EQ(sink.bytes,
              "\"T\"\r\n\"Untitled (X)\"\r\n\"Untitled (Y)\"\r\n1.000000\t2.000000\t\r\n\r\n");
  }
}

}  // namespace

#endif
