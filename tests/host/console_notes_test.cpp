// What vxhost tells a person on standard error when there is no display,
// standard output staying byte for byte what it always was: that the range
// dialog needs one (only when the filter asked for it), and that --show
// does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expected_messages.h"
#include "escape.h"
#include "files.h"
#include "host_run.h"
#include "trace_events.h"

namespace {

constexpr char kDialogNeedsADisplay[] =
    "vxhost: the range dialog needs a display; without one, import with --silent\n";

struct NoteCase {
  const char* name;
  std::vector<std::string> args;
  const char* out;
  std::string err;
};

TEST(ConsoleNotes, SayWhatCouldNotBeShownWithoutADisplay) {
  const std::string data = WriteFixture("notes.dat", DataFile(3, 2));
  const std::string empty = WriteFixture("notes-empty.dat", DataFile(0, 2));
  const std::string absent = FixtureFolder() + "absent.dat";
  const char* nothing = "title (none)\nno cells\nresult 0x00000000\n";
  const std::string emptyMessage = "vxhost: message: " + EscapeString(ImportNoData(empty)) + "\n";
  const NoteCase cases[] = {
      {"a person to answer the dialog", {"import", data}, nothing, kDialogNeedsADisplay},
      {"an answer for the dialog",
       {"import", data, "--range", "1,3,1,2"},
       nothing,
       kDialogNeedsADisplay},
      {"a traced import",
       {"import", data, "--cancel", "--trace"},
       "query 120\nquery 39\nresult 0x00000000\n",
       kDialogNeedsADisplay},
      {"a run repeated: told once",
       {"import", data, "--repeat", "3"},
       nullptr,
       kDialogNeedsADisplay},
      {"a silent import", {"import", data, "--silent"}, nullptr, ""},
      {"a file without data: no dialog was wanted", {"import", empty}, nullptr, emptyMessage},
      {"a file that does not open",
       {"import", absent, "--cancel"},
       nullptr,
       "vxhost: message: " + EscapeString(ImportNotOpened(absent)) + "\n"},
  };
  for (const NoteCase& c : cases) {
    const HostRun run = RunHost(c.args);
    EXPECT_EQ(run.exitCode, 0u) << c.name;
    if (c.out != nullptr) {
      EXPECT_EQ(run.out, c.out) << c.name;
    }
    EXPECT_EQ(run.err, c.err) << c.name;
  }
}

// The output of a run with --show is the output of the same run without
// it; the window it asked for is told of on standard error.
TEST(ConsoleNotes, ShowWithoutADisplayPrintsAsBeforeAndSaysSo) {
  ScratchFolder scratch;
  const std::string data = WriteFixture("show-none.dat", DataFile(3, 2));
  const std::string sheet = scratch.Write("sheet.txt", "number 0 0 1\nnumber 1 0 2\n");
  const std::vector<std::vector<std::string>> lines = {
      {"import", data, "--silent"},
      {"import", data, "--silent", "--trace"},
      {"export", sheet, scratch.Path("out.dat"), "--block", "0,0,1,0"},
  };
  for (const std::vector<std::string>& line : lines) {
    std::vector<std::string> shown = line;
    shown.push_back("--show");
    const HostRun plain = RunHost(line);
    const HostRun run = RunHost(shown);
    EXPECT_EQ(run.exitCode, 0u) << line[0];
    EXPECT_EQ(run.out, plain.out) << line[0];
    EXPECT_EQ(run.err, "vxhost: --show needs a display\n") << line[0];
  }
}

}  // namespace
