// Without a display the range dialog cannot be created: whatever answer
// vxhost was given, the import ends as for a dialog that did not return
// IDOK: no dialog event, no message, nothing written, result 0, and the
// host's resource handle back. vxhost tells the console why.
#include <gtest/gtest.h>

#include "files.h"
#include "host_run.h"
#include "trace_events.h"

namespace {

TEST(DialogWithoutADisplay, CannotOpenAndTheImportEndsQuietly) {
  const std::vector<std::vector<std::string>> answers = {
      {},
      {"--range", "1,3,1,2"},
      {"--cancel"},
      {"--dialog-keys", "enter"},
  };
  std::string path = WriteFixture("nodisplay.dat", DataFile(3, 2));
  for (const auto& answer : answers) {
    HostRun run = TraceImport(path, answer);
    std::string line = answer.empty() ? "(a person)" : answer[0];
    EXPECT_EQ(run.exitCode, 0u) << line << "\n" << run.err;
    EXPECT_EQ(run.out, Lines(Queries() + Events{Result(0)})) << line;
    EXPECT_EQ(run.err,
              "vxhost: the range dialog needs a display; without one, import with --silent\n")
        << line;
  }
}

}  // namespace
