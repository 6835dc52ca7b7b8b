// Without a display the range dialog cannot be created: whatever answer
// vxhost was given, the import ends as for a dialog that did not return
// IDOK: no dialog event, no message, nothing written, result 0, and the
// host's resource handle back.
#include <gtest/gtest.h>

#include "dialog_cases.h"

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
    EXPECT_EQ(run.OutLines(), Queries() + Events{Result(0)}) << line;
  }
}

// The steps are checked before anything runs, display or not.
TEST(DialogKeys, RefusesStepsThatAreNone) {
  const std::vector<std::vector<std::string>> badLines = {
      {"--dialog-keys", "jump"},
      {"--dialog-keys", "tab enterr"},
      {"--dialog-keys", "signal="},
      {"--dialog-keys", "focus=1"},
      {"--dialog-keys"},
      {"--cancel", "--dialog-keys", "esc"},
      {"--silent", "--dialog-keys", "esc"},
  };
  for (const auto& args : badLines) {
    std::vector<std::string> line{"import", "a.dat"};
    line.insert(line.end(), args.begin(), args.end());
    HostRun run = RunHost(line);
    EXPECT_EQ(run.exitCode, 1u) << args.back();
    EXPECT_EQ(run.out, "") << args.back();
    EXPECT_EQ(run.err.rfind("vxhost: ", 0), 0u) << args.back() << ": " << run.err;
  }
}

}  // namespace
