// An import of a file that opens but cannot be read, through the real
// filter in our host. Before, a failed read ended the reading as the end of
// the file does, and the file passed for one without data.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "expected_messages.h"
#include "host_run.h"
#include "trace_events.h"

namespace {

constexpr unsigned long kBadFile = 0x88000002;

// The memory of a process, read from its first page, which is never
// mapped: the Linux file opens, and its first read fails.
const char kUnreadable[] = "Z:\\proc\\self\\mem";

// One message, the bad-file result and nothing written. vxhost's own checks
// add an event for a file left open or a resource handle not restored.
TEST(ImportReadError, ShowsOneMessageReturnsBadFileAndWritesNothing) {
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--silent"}, std::vector<std::string>{}}) {
    SCOPED_TRACE(options.empty() ? "with the dialog" : "silent");
    std::vector<std::string> args = {"import", kUnreadable, "--trace"};
    args.insert(args.end(), options.begin(), options.end());
    const HostRun run = RunHost(args);
    const Events expected =
        Queries() + Events{Message(ImportNotRead(kUnreadable)), Result(kBadFile)};
    EXPECT_EQ(run.out, Lines(expected));
    EXPECT_EQ(run.exitCode, 0u) << run.err;
  }
}

// Run many times in one process, the way out leaves no handle and no memory
// behind.
TEST(ImportReadError, LeavesNoHandleOrMemoryBehind) {
  const HostRun run = RunHost({"import", kUnreadable, "--silent", "--trace", "--repeat", "20"});
  ASSERT_EQ(run.exitCode, 0u) << run.out << run.err;
  const std::vector<std::string> lines = run.OutLines();
  ASSERT_FALSE(lines.empty());
  long handles = 0;
  long long memory = 0;
  ASSERT_EQ(
      std::sscanf(lines.back().c_str(), "repeat-growth handles %ld memory %lld", &handles, &memory),
      2)
      << lines.back();
  EXPECT_EQ(handles, 0);
  EXPECT_LT(memory, 256 * 1024);
}

}  // namespace
