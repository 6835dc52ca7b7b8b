// Under a display (Xvfb in scripts/test): the host window is a real
// top-level window, the progress window appears owned by it, and the trace
// is the same as without a display.
#include <gtest/gtest.h>

#include "display.h"
#include "expected_messages.h"
#include "files.h"
#include "host_run.h"
#include "trace_events.h"

namespace {

// Every case of this program needs the display.
const auto* const kDisplay = testing::AddGlobalTestEnvironment(new NeedsDisplay);

TEST(ImportUnderADisplay, UsesRealWindows) {
  std::string path = WriteFixture("display.dat", DataFile(60, 2));
  HostRun run = RunHost({"import", path, "--silent", "--trace", "--report-windows"});
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  std::vector<std::string> lines = run.OutLines();
  ASSERT_GE(lines.size(), 3u) << run.out;
  if (lines[lines.size() - 3] == "host-window message-only")
    GTEST_SKIP() << "no display";
  Events expected =
      Queries() + Events{Title("Run"), ColumnTitle(0, "X"), ColumnTitle(1, "Y"), "progress-open"};
  Events stores = Stores(60, 2, 0, 0);
  stores.insert(stores.begin() + 100, Progress(83, ImportProgressText(49, 1)));
  expected = expected + stores +
             Events{"progress-close", Result(0), "host-window top-level",
                    "progress-window shown-owned-by-host", "host-window enabled"};
  EXPECT_EQ(run.out, Lines(expected));
}

}  // namespace
