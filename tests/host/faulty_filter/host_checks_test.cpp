// vxhost's own checks after a call, against a filter that breaks each rule:
// the event that names the fault, and exit status 3.
#include <gtest/gtest.h>

#include "files.h"
#include "host_run.h"
#include "trace_events.h"

namespace {

constexpr unsigned long kCheckFailed = 3;

// The filter looks for each fault's word anywhere in the path, so the file names choose the
// faults: "keep-resources-keep-open.dat" contains two of them and must yield two events, while
// "clean.dat" contains none and must exit with 0.
TEST(HostChecks, NameWhatTheImportLeftBehind) {
  const struct {
    const char* file;
    Events events;
    unsigned long exitCode;
  } cases[] = {
      {"clean.dat", {"result 0x00000000"}, 0},
      {"keep-resources.dat", {"resource-handle-changed", "result 0x00000000"}, kCheckFailed},
      {"keep-open.dat", {"file-left-open", "result 0x00000000"}, kCheckFailed},
      {"keep-progress.dat",
       {"progress-open", "progress-left-open", "result 0x00000000"},
       kCheckFailed},
      {"keep-resources-keep-open.dat",
       {"resource-handle-changed", "file-left-open", "result 0x00000000"},
       kCheckFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The file has to exist for "keep-open": the filter opens it for reading, and a failed open
    // would leave nothing behind to report. Its contents don't matter, since the filter never
    // reads them.
    const std::string path = WriteFixture(c.file, "\"Run\"\n1 2\n");
    HostRun run = RunHost({"import", path, "--silent", "--trace"});
    EXPECT_EQ(run.out, Lines(c.events)) << run.err;
    EXPECT_EQ(run.exitCode, c.exitCode);
  }
}

TEST(HostChecks, NameAnExportFileLeftOpen) {
  const std::string sheet = WriteFixture("sheet.txt", "title T\n");
  // Only the name is needed here, because the filter's open for writing creates the file.
  const std::string out = FixtureFolder() + "keep-open.out";
  HostRun run = RunHost({"export", sheet, out, "--block", "0,0,1,1", "--trace"});
  EXPECT_EQ(run.out, Lines({"file-left-open", "result 0"})) << run.err;
  EXPECT_EQ(run.exitCode, kCheckFailed);
}

}  // namespace
