// vxhost's command line, word for word: every refusal with its own message
// on standard error and status 1, and the words whose meaning other
// parsers would change (a FILE "++", an option written "--range=...").
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "escape.h"
#include "host_run.h"

namespace {

struct Refusal {
  std::vector<std::string> args;
  std::string message;  // after "vxhost: "
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
  *out << "vxhost";
  for (const std::string& arg : refusal.args)
    *out << " " << EscapeString(arg);
}

TEST(HostUsage, NamesWhatIsWrongWithALine) {
  const std::string range = "--range needs FIRSTROW,LASTROW,FIRSTCOL,LASTCOL, not ";
  const Refusal refusals[] = {
      {{}, "no command given"},
      {{"frobnicate"}, "unknown command frobnicate"},
      {{"--trace", "import", "a.dat"}, "unknown command --trace"},
      {{"import"}, "import needs exactly one FILE"},
      {{"import", "a.dat", "b.dat"}, "import needs exactly one FILE"},
      {{"import", "a.dat", "--silent", "--cancel"},
       "--silent, --range and --cancel exclude each other"},
      {{"import", "a.dat", "--silent", "--silent"},
       "--silent, --range and --cancel exclude each other"},
      {{"import", "a.dat", "--cancel", "--dialog-keys", "esc"},
       "--dialog-keys, --silent, --range and --cancel exclude each other"},
      {{"import", "a.dat", "--range", "1,2,3"}, range + "1,2,3"},
      {{"import", "a.dat", "--range", "--silent"}, range + "--silent"},
      {{"import", "a.dat", "--at", "1"}, "--at needs COLUMN,ROW, not 1"},
      {{"import", "a.dat", "--at", "x,1"}, "--at needs COLUMN,ROW, not x,1"},
      {{"import", "a.dat", "--fail-put", "0"}, "--fail-put needs call numbers from 1, not 0"},
      {{"import", "a.dat", "--stop-at-update"}, "--stop-at-update needs a value"},
      {{"import", "a.dat", "--repeat", "0"}, "--repeat needs a number from 1, not 0"},
      {{"import", "a.dat", "--dialog-keys", "jump"}, "--dialog-keys: no such step jump"},
      {{"import", "a.dat", "--bogus"}, "unknown option --bogus"},
      // The first fault on the line is the one named.
      {{"import", "a.dat", "--bogus", "--range", "1"}, "unknown option --bogus"},
      {{"import", "a.dat", "--range", "1", "--bogus"}, range + "1"},
      // An option is its whole word, and every word after the command that
      // begins with a dash is one.
      {{"import", "a.dat", "--range=1,1,1,1"}, "unknown option --range=1,1,1,1"},
      {{"import", "--", "a.dat"}, "unknown option --"},
      {{"import", "-5"}, "unknown option -5"},
      {{"import", "a.dat", "--help"}, "unknown option --help"},
      {{"export", "sheet.txt", "out.dat"}, "export needs --block C1,R1,C2,R2"},
      {{"export", "sheet.txt", "--block", "0,0,1,1"}, "export needs SHEET and OUT"},
      {{"export", "s", "o", "--block", "1,2,3"}, "--block needs C1,R1,C2,R2, not 1,2,3"},
      {{"export", "s", "o", "--block", "0,0,1,1", "--host-values", "1"},
       "--host-values needs V1,V2, not 1"},
      {{"exports", "extra"}, "exports takes no arguments"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(testing::PrintToString(refusal));
    const HostRun run = RunHost(refusal.args);
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "vxhost: " + refusal.message + "\nTry 'vxhost --help'.\n");
  }
}

// Words that are no option are positional, whatever they hold: "++", a
// lone "-" and "/silent" are FILEs that do not open, a value is the next
// word even when it looks like an option, and the help words print the
// usage whatever follows them.
TEST(HostUsage, TakesEveryOtherWordAsItStands) {
  for (const std::string file : {"++", "-", "/silent"}) {
    const HostRun run = RunHost({"import", file, "--silent"});
    EXPECT_EQ(run.exitCode, 0u) << file << ": " << run.err;
    EXPECT_EQ(run.out, "title (none)\nno cells\nresult 0x88000002\n") << file;
  }
  const HostRun negative = RunHost({"import", "absent.dat", "--silent", "--at", "-1,-2"});
  EXPECT_EQ(negative.exitCode, 0u) << negative.err;
  EXPECT_EQ(negative.out, "title (none)\nno cells\nresult 0x88000002\n");
  for (const std::string help : {"--help", "-h", "help"}) {
    const HostRun run = RunHost({help, "import", "--bogus"});
    EXPECT_EQ(run.exitCode, 0u) << help;
    EXPECT_EQ(run.out.rfind("usage: vxhost import FILE", 0), 0u) << help << ": " << run.out;
    EXPECT_EQ(run.err, "") << help;
  }
}

}  // namespace
